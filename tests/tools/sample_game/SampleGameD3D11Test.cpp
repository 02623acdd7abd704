#include "tests/tools/sample_game/SampleGameApiTest.h"

namespace SampleGameTests {
namespace {

INSTANTIATE_TEST_SUITE_P(D3D11, SampleGameTest, testing::Values(ApiCase{"d3d11", "sequential", "resize"}), apiName);

TEST(SampleGameD3D11, CreatesTheDeviceWithTheFlagsAndFormatItIsGiven)
{
    struct Case {
        Options options;
        const char* flags;
        const char* format;
    };
    const Case cases[] = {
        {{}, "0x00000000", "28"},
        {{"--bgra", "--format", "bgra"}, "0x00000020", "87"},
        {{"--create-device-then-swap-chain", "--swap-effect", "flip-discard"}, "0x00000000", "28"},
    };
    for (const auto& row : cases) {
        Options options{"--api", "d3d11", "--frames", "2", "--test-present", "--final-release"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        const GameRun game = runSampleGame(options);
        EXPECT_TRUE(cleanExit(game));
        // Wine's GetCreationFlags is a stub that answers 0: only the flags passed are checked.
        EXPECT_EQ(game.single("device")["requested-flags"], row.flags) << game.text;
        EXPECT_EQ(game.single("device")["format"], row.format) << game.text;
    }
}

TEST(SampleGameD3D11, ResizesItsTarget)
{
    const GameRun game = runSampleGame(
        {"--api", "d3d11", "--frames", "3", "--resize-target-at", "2", "400x300", "--resize-at", "3", "400x300"});
    EXPECT_TRUE(cleanExit(game));
    EXPECT_EQ(game.single("resize-target")["hr"], "0x00000000") << game.text;
    EXPECT_EQ(game.single("resize")["hr"], "0x00000000") << game.text;
}

TEST(SampleGameD3D11, ResizesItsTargetFromTheWindowThreadWhileTheRenderThreadDraws)
{
    const GameRun game = runSampleGame({"--api", "d3d11", "--frames", "5", "--render-thread", "--resize-target-at", "2",
                                        "400x300", "--resize-target-on-window-thread"});
    EXPECT_TRUE(cleanExit(game));
    const RecordLine resize = game.single("resize-target");
    EXPECT_EQ(resize["hr"], "0x00000000") << game.text;
    EXPECT_EQ(resize["thread"], game.single("window")["thread"]) << game.text;
}

TEST(SampleGameD3D11, WorkForTheWindowThreadAfterTheWindowIsDestroyedFailsWithoutAHang)
{
    const GameRun game = runSampleGame({"--api", "d3d11", "--frames", "4", "--render-thread", "--destroy-window-at",
                                        "2", "--resize-target-at", "3", "400x300", "--resize-target-on-window-thread"});
    EXPECT_EQ(game.exitCode, 1u) << game.text;
    EXPECT_EQ(game.single("failed")["call"], "PostMessageW") << game.text;
    EXPECT_TRUE(game.events("resize-target").empty()) << game.text;
    EXPECT_EQ(game.single("exit")["frames"], "4") << game.text;
}

TEST(SampleGameOptions, RefusesAWrongCommandLineWithExitCodeTwo)
{
    const Options cases[] = {
        {"--api", "d3d12"},          {"--frames"},
        {"--frames", "-1"},          {"--api", "d3d11", "--format", "xrgb"},
        {"--api", "d3d9", "--bgra"}, {"--api", "d3d11", "--default-pool-resource"},
        {"--call", "1:probeEcho"},   {"--load", "x.dll", "--call", "soon:probeEcho"},
        {"--resize-at", "3", "200"}, {"--switch-every", "2"},
        {"--no-such-option"},
    };
    for (const auto& options : cases) {
        const GameRun game = runSampleGame(options);
        EXPECT_EQ(game.exitCode, 2u) << testing::PrintToString(options);
        EXPECT_TRUE(game.lines.empty()) << game.text;
    }
}

} // namespace
} // namespace SampleGameTests
