#include "tests/tools/sample_game/SampleGameProcess.h"

#include "tests/ChildProcess.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace SampleGameTests {

namespace {

// Built beside the tests: build/tools/sample_game/ and build/tests/tools/sample_game/.
std::string sampleGamePath()
{
    return testProgramFolder() + "..\\..\\..\\tools\\sample_game\\sample_game.exe";
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

SampleGameProcess::SampleGameProcess(const std::vector<std::string>& options)
    : recordPath_(uniqueTempFile("hudlink_sample_game_"))
{
    ::DeleteFileA(recordPath_.c_str());
    process_ = startChildProcess(sampleGamePath(), " --record " + quoted(recordPath_), options);
}

SampleGameProcess::~SampleGameProcess()
{
    if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        ::TerminateProcess(process_, 99);
        ::WaitForSingleObject(process_, 5000);
    }
    ::CloseHandle(process_);
    ::DeleteFileA(recordPath_.c_str());
}

std::vector<RecordLine> SampleGameProcess::records() const
{
    std::vector<RecordLine> lines;
    for (const auto& text : readLines(recordPath_)) {
        lines.push_back(parseRecordLine(text));
    }
    return lines;
}

RecordLine SampleGameProcess::waitForLine(const std::function<bool(const RecordLine&)>& matches,
                                          std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const bool ended = ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
        for (const auto& line : records()) {
            if (matches(line)) {
                return line;
            }
        }
        if (ended || std::chrono::steady_clock::now() > end) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

DWORD SampleGameProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

std::string SampleGameProcess::recordText() const
{
    std::string text;
    for (const auto& line : readLines(recordPath_)) {
        text += line + "\n";
    }
    return text;
}

std::vector<RecordLine> GameRun::events(const std::string& event) const
{
    std::vector<RecordLine> found;
    for (const auto& line : lines) {
        if (line.event == event) {
            found.push_back(line);
        }
    }
    return found;
}

RecordLine GameRun::single(const std::string& event) const
{
    const auto found = events(event);
    return found.size() == 1 ? found.front() : RecordLine{};
}

GameRun runSampleGame(const std::vector<std::string>& options)
{
    SampleGameProcess game(options);
    GameRun run;
    run.exitCode = game.waitForExit();
    run.lines = game.records();
    run.text = game.recordText();
    return run;
}

std::string probeDllPath()
{
    return testProgramFolder() + "sample_game_probe.dll";
}

} // namespace SampleGameTests
