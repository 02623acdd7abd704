#pragma once
// The programs that tests start as processes of their own: their paths, record files and start.

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

// The folder of the running test program, with its trailing separator.
inline std::string testProgramFolder()
{
    char path[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    const std::string self(path, length);
    return self.substr(0, self.find_last_of("\\/") + 1);
}

// A file name in the temporary folder that no other test process or case uses.
inline std::string uniqueTempFile(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    char folder[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof(folder), folder);
    return std::string(folder) + prefix + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter) +
           ".txt";
}

inline std::string quoted(const std::string& argument)
{
    return "\"" + argument + "\"";
}

// Starts `program` with `arguments` and then each of `options`, quoted; its process handle.
inline HANDLE startChildProcess(const std::string& program, const std::string& arguments,
                                const std::vector<std::string>& options)
{
    std::string commandLine = quoted(program) + arguments;
    for (const auto& option : options)
        commandLine += " " + quoted(option);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("cannot start " + program);
    ::CloseHandle(info.hThread);
    return info.hProcess;
}
