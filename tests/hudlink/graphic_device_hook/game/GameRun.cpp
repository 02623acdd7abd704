#include "tests/hudlink/graphic_device_hook/game/GameRun.h"

#include "tests/e2e/harness/GameProcess.h"
#include "tests/e2e/harness/Paths.h"
#include "tests/e2e/harness/RecordFile.h"
#include "tests/e2e/harness/RunFolder.h"

#include <chrono>

namespace GraphicsHookTest {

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
    std::string all = (exitCode ? "exit code " + std::to_string(*exitCode) : std::string("still running after 90 s")) +
                      "\n-- game record:\n";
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
    const EndToEnd::RunFolder folder("graphics_hook");
    const EndToEnd::RecordFile probe(folder.file("probe.txt"));
    std::vector<std::string> options = arguments;
    options.insert(options.end(), {"--load", EndToEnd::programFolder() + "\\graphics_hook_probe.dll", "--call",
                                   startWhen + ":probeStart:record=" + probe.path() + ";" + startArgument});
    for (const auto& call : calls) {
        options.insert(options.end(), {"--call", call});
    }
    EndToEnd::GameProcess game(folder, options, "game", EndToEnd::GameProcess::Setup::recordOnly);
    GameRun run;
    run.exitCode = game.waitForExit(std::chrono::seconds(90));
    // A game still running is ended before its records are read.
    game.kill();
    run.game = game.record().lines();
    run.probe = probe.lines();
    return run;
}

} // namespace GraphicsHookTest
