#pragma once
// Paths and command lines of the programs that tests start as processes of their own.

#include <windows.h>

#include <atomic>
#include <string>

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
