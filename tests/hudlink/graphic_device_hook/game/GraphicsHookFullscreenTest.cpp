// A full-screen Reset inside the sample game: full screen takes the one display and needs the
// foreground, so this program holds the desktop lock.
#include "tests/hudlink/graphic_device_hook/game/GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GraphicsHookTest::GameRun;
using GraphicsHookTest::runGame;

TEST(GraphicsHookFullscreenTest, FullScreenResetReportsItsSizeAsFullScreenAndTheWayBackAsWindowed)
{
    const GameRun run =
        runGame({"--api", "d3d9", "--foreground", "--frames", "16", "--fullscreen-at", "13", "--windowed-at", "15"},
                "api=1;listen", {});

    ASSERT_EQ(0, run.exitCode) << run.text();
    const auto resets = GameRun::linesWith(run.game, "reset ");
    ASSERT_EQ(2u, resets.size()) << run.text();
    const auto resizes = GameRun::linesWith(run.probe, "resize ");
    ASSERT_EQ(2u, resizes.size()) << run.text();
    EXPECT_NE(std::string::npos, resizes[0].find(" fullscreen=1")) << run.text();
    EXPECT_EQ("resize width=320 height=240 fullscreen=0", resizes[1]) << run.text();
}

} // namespace
