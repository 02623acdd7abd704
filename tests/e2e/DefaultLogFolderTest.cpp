// A host that names no log folder, or an empty one: the library logs into the game's current
// folder, as the game's launcher set it.

#include "tests/e2e/Scenario.h"
#include "tests/e2e/harness/LibraryLog.h"

#include <hudlink/hudlink.h>

#include <filesystem>

namespace EndToEnd {
namespace {

class DefaultLogFolder : public Scenario {};

TEST_P(DefaultLogFolder, IsTheGamesCurrentFolderForANullOrEmptyFolder)
{
    const std::string pipe = "pipe=" + run_.pipeName();
    const struct Case {
        std::string exportName;
        std::string argument; // tools/sample_game/HudlinkCaller.h: no "log" is a null folder, "log=" an empty one
        long long started;
    } cases[] = {
        {"initializeOverlayEx", pipe, HUDLINK_SUCCESS},
        {"initializeOverlayEx", pipe + ",log=", HUDLINK_SUCCESS},
        {"initializeOverlay", pipe, true}, // a null UTF-16 folder
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportName + ":" + c.argument);
        const std::string current = run_.folder().file("current" + std::to_string(++row));
        std::filesystem::create_directories(current);
        GameProcess& game =
            run_.startGame(api(), {"--call", "before-device:" + c.exportName + ":" + c.argument}, current);
        const RecordLine call = game.waitForEvent("call");
        ASSERT_TRUE(call) << "no record of the call of " << c.exportName;
        EXPECT_EQ(call.number("result"), c.started) << call.text;
        // The sink opens its first file before the export returns.
        const auto logs = libraryLogFiles(current);
        EXPECT_EQ(logs.size(), 1u) << "hudlink_*.log files in the game's current folder " << current;
        for (const auto& log : logs) {
            EXPECT_FALSE(readLibraryLog(log).empty()) << log;
        }
        game.command("quit");
        EXPECT_EQ(game.waitForExit(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, DefaultLogFolder, testing::Values(Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
