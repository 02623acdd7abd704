#include "tests/tools/sample_game/SampleGameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace SampleGameTests {
namespace {

// Full screen and the foreground take the one display: this program holds the desktop lock.
TEST(SampleGameFullscreen, TakesTheForegroundAndGoesFullScreenAndBackAtTheGivenFrames)
{
    struct Case {
        const char* api;
        const char* event;
        const char* stateKey;
        const char* fullscreen;
        const char* windowed;
    };
    const Case cases[] = {
        {"d3d11", "fullscreen", "state", "1", "0"},
        {"d3d9", "reset", "windowed", "0", "1"},
    };
    for (const auto& row : cases) {
        const GameRun game = runSampleGame({"--api", row.api, "--foreground", "--frames", "6", "--fullscreen-at", "2",
                                            "--windowed-at", "4", "--final-release"});
        EXPECT_EQ(game.exitCode, 0u) << game.text;
        EXPECT_TRUE(game.events("failed").empty()) << game.text;
        EXPECT_EQ(game.single("window")["foreground"], "1") << game.text;
        const auto changes = game.events(row.event);
        ASSERT_EQ(changes.size(), 2u) << game.text;
        EXPECT_EQ(changes[0]["frame"], "2");
        EXPECT_EQ(changes[0][row.stateKey], row.fullscreen);
        EXPECT_EQ(changes[0]["hr"], "0x00000000");
        EXPECT_EQ(changes[1]["frame"], "4");
        EXPECT_EQ(changes[1][row.stateKey], row.windowed);
        EXPECT_EQ(changes[1]["hr"], "0x00000000");
    }
}

} // namespace
} // namespace SampleGameTests
