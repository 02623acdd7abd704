#include "tests/e2e/harness/Paths.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace EndToEnd {

namespace {

bool exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string programPath()
{
    char path[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    return std::string(path, length);
}

} // namespace

std::string buildFolder()
{
    std::string folder = programPath();
    for (;;) {
        const auto slash = folder.find_last_of("\\/");
        if (slash == std::string::npos) {
            throw std::runtime_error("no build folder with bin\\hudlink.dll above this program");
        }
        folder.resize(slash);
        if (exists(folder + "\\bin\\hudlink.dll") && exists(folder + "\\tools\\sample_game")) {
            return folder;
        }
    }
}

std::string sampleGamePath()
{
    return buildFolder() + "\\tools\\sample_game\\sample_game.exe";
}

std::string sampleHostPath()
{
    return buildFolder() + "\\tools\\sample_host\\sample_host.exe";
}

std::string hudlinkDllPath()
{
    return buildFolder() + "\\bin\\hudlink.dll";
}

std::string programFolder()
{
    const std::string path = programPath();
    return path.substr(0, path.find_last_of("\\/"));
}

std::string uniqueName(const std::string& prefix)
{
    static std::atomic<unsigned> counter{0};
    return prefix + "_" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

} // namespace EndToEnd
