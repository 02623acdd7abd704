#include "overlay_common/ipc/Pipe.h"

#include <chrono>

namespace Overlay::Ipc {

namespace {

const char pipeName[] = "Pipe";

using apache::thrift::transport::TTransportException;

[[noreturn]] void failOpen(const char* text)
{
    throw TTransportException(TTransportException::NOT_OPEN, text);
}

} // namespace

Pipe::Pipe(std::string path) : PipeBase(pipeName, 3000, 3000), path_(std::move(path)) {}

void Pipe::open()
{
    if (hasHandle()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The host may identify the game's user but not act as it.
        pipe_ = ::CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (hasHandle()) {
            return;
        }
        switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND: failOpen("Failed to open pipe, server is not running");
        case ERROR_ACCESS_DENIED: failOpen("Failed to open pipe, access denied");
        case ERROR_PIPE_BUSY: break;
        default: failOpen("Failed to open pipe");
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= connectTimeout_) {
            failOpen("Failed to open pipe, pipe server is busy");
        }
        ::WaitNamedPipeA(path_.c_str(), static_cast<DWORD>(connectTimeout_ - elapsed));
    }
}

void Pipe::close()
{
    if (hasHandle()) {
        ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
        discardReadAhead();
    }
}

} // namespace Overlay::Ipc
