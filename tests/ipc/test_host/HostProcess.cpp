#include "tests/ipc/test_host/HostProcess.h"

#include "tests/ipc/test_host/Hex.h"
#include "text/TextConversion.h"

#include <stdexcept>
#include <vector>

namespace Overlay::Ipc::TestHost {
namespace {
std::wstring hostPath()
{
    std::vector<wchar_t> path(MAX_PATH * 4);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring self(path.data(), length);
    return self.substr(0, self.find_last_of(L"\\/") + 1) + L"..\\test_host\\ipc_test_host.exe";
}
} // namespace

HostProcess::HostProcess()
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    if (!CreatePipe(&childIn, &toHost_, &inheritable, 0) || !CreatePipe(&fromHost_, &childOut, &inheritable, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    SetHandleInformation(toHost_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromHost_, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + hostPath() + L"\"";
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    closeHandle(&childIn);
    closeHandle(&childOut);
    if (!started) {
        closeHandle(&toHost_);
        closeHandle(&fromHost_);
        throw std::runtime_error("Failed to start " + toUtf8(hostPath()));
    }
    closeHandle(&info.hThread);
    process_ = info.hProcess;
}

HostProcess::~HostProcess()
{
    closeHandle(&toHost_);
    if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 1);
    }
    closeHandle(&fromHost_);
    closeHandle(&process_);
}

std::string HostProcess::send(const std::string& command)
{
    const std::string line = command + "\n";
    DWORD written = 0;
    if (!WriteFile(toHost_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
        return std::string();
    }
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string reply = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!reply.empty() && reply.back() == '\r') {
                reply.pop_back();
            }
            return reply;
        }
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(fromHost_, buffer, sizeof(buffer), &read, nullptr) || read == 0) {
            return std::string();
        }
        pending_.append(buffer, read);
    }
}

std::string HostProcess::must(const std::string& command)
{
    const std::string reply = send(command);
    if (reply != "ok" && reply.rfind("ok ", 0) != 0) {
        throw std::runtime_error("host refused '" + command.substr(0, 80) + "': " + reply);
    }
    return reply;
}

void HostProcess::die()
{
    send("exit 3");
    WaitForSingleObject(process_, 10000);
}

void HostProcess::writeBytes(const std::string& mapping, std::size_t offset, const void* bytes, std::size_t length)
{
    must("write " + mapping + " " + std::to_string(offset) + " " +
         toHex(static_cast<const std::uint8_t*>(bytes), length));
}

void HostProcess::writeU32(const std::string& mapping, std::size_t offset, std::uint32_t value)
{
    writeBytes(mapping, offset, &value, sizeof(value));
}
} // namespace Overlay::Ipc::TestHost
