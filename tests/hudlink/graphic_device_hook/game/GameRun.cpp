#include "tests/hudlink/graphic_device_hook/game/GameRun.h"

#include "text/TextConversion.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace GraphicsHookTest {

namespace {

std::wstring folderOfThisProgram()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring self(path, length);
    return self.substr(0, self.find_last_of(L"\\/") + 1);
}

std::vector<std::string> readLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    std::ifstream file(toUtf8(path));
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::wstring quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

} // namespace

std::vector<std::string> GameRun::linesWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

std::size_t GameRun::probeIndex(const std::string& prefix, std::size_t from) const
{
    for (std::size_t i = from; i < probe.size(); ++i) {
        if (probe[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    }
    return probe.size();
}

std::string GameRun::text() const
{
    std::string all = "exit code " + std::to_string(exitCode) + "\n-- game record:\n";
    for (const auto& line : game)
        all += "  " + line + "\n";
    all += "-- probe record:\n";
    for (const auto& line : probe)
        all += "  " + line + "\n";
    return all;
}

GameRun runGame(const std::vector<std::string>& arguments, const std::string& startArgument,
                const std::vector<std::string>& calls, const std::string& startWhen)
{
    static std::atomic<unsigned> runs{0};
    const std::wstring folder = folderOfThisProgram();
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring stem = std::wstring(temp) + L"graphics_hook_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(runs++);
    const std::wstring gameRecord = stem + L"_game.txt";
    const std::wstring probeRecord = stem + L"_probe.txt";

    std::wstring commandLine = quoted(folder + L"..\\..\\..\\tools\\sample_game\\sample_game.exe");
    commandLine += L" --record " + quoted(gameRecord);
    for (const auto& argument : arguments)
        commandLine += L" " + utf8ToWide(argument);
    commandLine += L" --load " + quoted(folder + L"graphics_hook_probe.dll");
    commandLine +=
        L" --call " + quoted(utf8ToWide(startWhen + ":probeStart:record=" + toUtf8(probeRecord) + ";" + startArgument));
    for (const auto& call : calls)
        commandLine += L" --call " + quoted(utf8ToWide(call));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        throw std::runtime_error("cannot start the sample game: " + toUtf8(commandLine));
    ::CloseHandle(process.hThread);
    GameRun run;
    if (::WaitForSingleObject(process.hProcess, 90000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, 10000);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    run.exitCode = static_cast<int>(code);
    run.game = readLines(gameRecord);
    run.probe = readLines(probeRecord);
    ::DeleteFileW(gameRecord.c_str());
    ::DeleteFileW(probeRecord.c_str());
    return run;
}

} // namespace GraphicsHookTest
