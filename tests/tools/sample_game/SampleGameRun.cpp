#include "tests/tools/sample_game/SampleGameRun.h"

#include "tests/e2e/harness/GameProcess.h"
#include "tests/e2e/harness/Paths.h"
#include "tests/e2e/harness/RunFolder.h"

#include <chrono>

namespace SampleGameTests {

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
    const EndToEnd::RunFolder folder("sample_game");
    EndToEnd::GameProcess game(folder, options, "game", EndToEnd::GameProcess::Setup::recordOnly);
    GameRun run;
    run.exitCode = game.waitForExit(std::chrono::seconds(30));
    run.lines = game.lines();
    for (const auto& line : game.record().lines()) {
        run.text += line + "\n";
    }
    return run;
}

std::string probeDllPath()
{
    return EndToEnd::programFolder() + "\\sample_game_probe.dll";
}

} // namespace SampleGameTests
