#include "tools/sample_host/RawPipeReader.h"

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace SampleHost {

namespace {

struct CloseHandle {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle>;

void serve(Handle pipe, CallRecorder& recorder)
{
    char buffer[4096];
    for (;;) {
        if (!::ConnectNamedPipe(pipe.get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
            recorder.record("raw-pipe failed: ConnectNamedPipe error " + std::to_string(::GetLastError()));
            return;
        }
        DWORD read = 0;
        while (::ReadFile(pipe.get(), buffer, sizeof buffer, &read, nullptr)) {
            recorder.record("raw-read bytes=" + std::to_string(read));
        }
        ::DisconnectNamedPipe(pipe.get());
    }
}

} // namespace

RawPipeReader::RawPipeReader(const std::string& name, CallRecorder& recorder)
{
    const std::string path = "\\\\.\\pipe\\" + name;
    // Local clients only; the default access list admits the current user.
    Handle pipe(::CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                   4096, 0, nullptr));
    if (pipe.get() == INVALID_HANDLE_VALUE) {
        pipe.release();
        throw std::runtime_error("cannot create " + path + ": error " + std::to_string(::GetLastError()));
    }
    reader_ = std::thread(serve, std::move(pipe), std::ref(recorder));
}

RawPipeReader::~RawPipeReader()
{
    reader_.detach();
}

} // namespace SampleHost
