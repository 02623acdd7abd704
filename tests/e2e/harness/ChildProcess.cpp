#include "tests/e2e/harness/ChildProcess.h"

#include <stdexcept>
#include <string>

namespace EndToEnd {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& currentFolder)
{
    std::string commandLine = "\"" + program + "\"";
    for (const auto& argument : arguments) {
        commandLine += " \"" + argument + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const char* folder = currentFolder.empty() ? nullptr : currentFolder.c_str();
    BOOL started =
        ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info);
    // Under a full parallel run Wine now and then fails a child during its start-up, which
    // CreateProcess reports as an internal error: Wine's failure, not the program's, so one more try.
    if (!started && ::GetLastError() == ERROR_INTERNAL_ERROR) {
        started =
            ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info);
    }
    if (!started) {
        const DWORD error = ::GetLastError();
        throw std::runtime_error("cannot start " + program + ": CreateProcess error " + std::to_string(error));
    }
    ::CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    kill();
    ::CloseHandle(process_);
}

bool ChildProcess::running() const
{
    return ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void ChildProcess::kill()
{
    if (running()) {
        ::TerminateProcess(process_, 99);
        ::WaitForSingleObject(process_, 10000);
    }
}

std::optional<DWORD> ChildProcess::waitForExit(std::chrono::milliseconds limit) const
{
    DWORD code = 0;
    if (::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_, &code)) {
        return std::nullopt;
    }
    return code;
}

} // namespace EndToEnd
