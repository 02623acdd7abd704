#include "tests/tools/sample_game/SampleGameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SampleGameTests {
namespace {

using Options = std::vector<std::string>;

struct ApiCase {
    const char* api;
    // Wine hands back a cleared back buffer after a discarding Present: readbacks use these.
    const char* preservingEffect;
    // The record event of a back-buffer resize: ResizeBuffers or Reset.
    const char* resizeEvent;
};

class SampleGameTest : public testing::TestWithParam<ApiCase> {
protected:
    GameRun run(Options options) const
    {
        options.insert(options.begin(), {"--api", GetParam().api});
        return runSampleGame(options);
    }
};

#define EXPECT_CLEAN_EXIT(run)                                                               \
    do {                                                                                     \
        EXPECT_EQ((run).exitCode, 0u) << (run).text;                                         \
        EXPECT_TRUE((run).events("failed").empty()) << (run).text;                           \
        EXPECT_EQ((run).single("exit")["code"], "0") << (run).text;                          \
    } while (false)

TEST_P(SampleGameTest, PresentsTheFrameCountAndReleasesEverything)
{
    const GameRun game = run({"--frames", "30", "--report-every", "10", "--final-release"});
    EXPECT_CLEAN_EXIT(game);
    EXPECT_EQ(game.single("start")["api"], GetParam().api) << game.text;
    const RecordLine device = game.single("device");
    EXPECT_EQ(device["api"], GetParam().api) << game.text;
    EXPECT_EQ(device["window"], game.single("window")["hwnd"]) << game.text;
    const auto reports = game.events("frames");
    ASSERT_EQ(reports.size(), 3u) << game.text;
    EXPECT_EQ(reports[2]["count"], "30");
    EXPECT_EQ(game.single("exit")["frames"], "30");
    const RecordLine released = game.single("final-release");
    EXPECT_EQ(released["device"], "0") << game.text;
    EXPECT_EQ(released[GetParam().api == std::string("d3d9") ? "d3d" : "swap-chain"], "0") << game.text;
}

TEST_P(SampleGameTest, RendersOnTheWindowThreadOrOnAThreadOfItsOwn)
{
    const GameRun oneThread = run({"--frames", "3"});
    EXPECT_CLEAN_EXIT(oneThread);
    EXPECT_EQ(oneThread.single("render-thread")["thread"], oneThread.single("window")["thread"]);

    const GameRun twoThreads = run({"--frames", "3", "--render-thread"});
    EXPECT_CLEAN_EXIT(twoThreads);
    const std::string renderThread = twoThreads.single("render-thread")["thread"];
    EXPECT_NE(renderThread, twoThreads.single("window")["thread"]) << twoThreads.text;
    EXPECT_EQ(twoThreads.single("device")["thread"], renderThread) << twoThreads.text;
}

TEST_P(SampleGameTest, CallsTheLoadedDllsExportsAtTheirMomentsOnTheRenderThread)
{
    const GameRun game = run({"--frames", "4", "--render-thread", "--load", probeDllPath(),
        "--call", "before-device:probeEcho:7", "--call", "0:probeThread", "--call",
        "2:probeEcho:12:34 and more"});
    EXPECT_CLEAN_EXIT(game);
    const auto calls = game.events("call");
    ASSERT_EQ(calls.size(), 3u) << game.text;
    EXPECT_EQ(calls[0]["when"], "before-device");
    EXPECT_EQ(calls[0]["result"], "7");
    EXPECT_EQ(calls[1]["when"], "0");
    EXPECT_EQ(calls[1]["result"], game.single("render-thread")["thread"]) << game.text;
    EXPECT_EQ(calls[2]["when"], "2");
    EXPECT_EQ(calls[2]["result"], "12");
    EXPECT_EQ(calls[2]["argument"], "12:34 and more");
    // The library is loaded at the first call, before the device is made.
    std::vector<std::string> order;
    for (const auto& line : game.lines) {
        order.push_back(line.event);
    }
    const auto at = [&order](const std::string& event) {
        return std::find(order.begin(), order.end(), event) - order.begin();
    };
    EXPECT_LT(at("loaded"), at("call"));
    EXPECT_LT(at("call"), at("device"));
}

TEST_P(SampleGameTest, CallsOnThreadsOfTheirOwnWhenAskedTo)
{
    const GameRun game = run({"--frames", "3", "--render-thread", "--load", probeDllPath(),
        "--call", "1:probeThread", "--calls-on-own-thread"});
    EXPECT_CLEAN_EXIT(game);
    const std::string callThread = game.single("call")["result"];
    EXPECT_EQ(callThread, game.single("call")["thread"]) << game.text;
    EXPECT_NE(callThread, game.single("render-thread")["thread"]) << game.text;
    EXPECT_NE(callThread, game.single("window")["thread"]) << game.text;
}

TEST_P(SampleGameTest, EndsWhenItsTimeIsUp)
{
    const GameRun game = run({"--seconds", "1", "--fps", "20"});
    EXPECT_CLEAN_EXIT(game);
    EXPECT_FALSE(game.single("time-up")["frame"].empty()) << game.text;
}

TEST_P(SampleGameTest, AFailedCallGivesExitCodeOneAndNamesTheCallAndItsResult)
{
    struct Case {
        std::string library;
        const char* call;
        const char* hr;
    };
    const Case cases[] = {
        {probeDllPath(), "GetProcAddress(noSuchExport)", "0x8007007f"},
        {"no_such_library.dll", "LoadLibraryA", "0x8007007e"},
    };
    for (const auto& failing : cases) {
        const GameRun game = run({"--frames", "3", "--load", failing.library, "--call", "1:noSuchExport"});
        EXPECT_EQ(game.exitCode, 1u) << game.text;
        const RecordLine failed = game.single("failed");
        EXPECT_EQ(failed["call"], failing.call) << game.text;
        EXPECT_EQ(failed["hr"], failing.hr) << game.text;
        EXPECT_EQ(game.single("exit")["code"], "1") << game.text;
        EXPECT_EQ(game.single("exit")["frames"], "3") << game.text;
    }
}

TEST_P(SampleGameTest, ReadsBackTheClearColourOfItsOwnBackBuffer)
{
    const GameRun game = run({"--frames", "2", "--swap-effect", GetParam().preservingEffect,
        "--clear", "123456", "--readback-at", "2", "0", "0", "--readback-at", "2", "319", "239"});
    EXPECT_CLEAN_EXIT(game);
    const auto pixels = game.events("readback");
    ASSERT_EQ(pixels.size(), 2u) << game.text;
    for (const auto& pixel : pixels) {
        EXPECT_EQ(pixel["frame"], "2");
        EXPECT_EQ(pixel["rgb"], "123456") << pixel.text;
    }
}

TEST_P(SampleGameTest, AReadbackOutsideTheBackBufferFails)
{
    const GameRun game = run({"--frames", "1", "--readback-at", "1", "320", "0"});
    EXPECT_EQ(game.exitCode, 1u) << game.text;
    EXPECT_TRUE(game.events("readback").empty()) << game.text;
    EXPECT_EQ(game.events("failed").size(), 1u) << game.text;
}

TEST_P(SampleGameTest, ResizesItsBackBuffersAtAFrameAndDrawsAtTheNewSize)
{
    Options options{"--frames", "4", "--swap-effect", GetParam().preservingEffect, "--resize-at",
        "3", "200x100", "--readback-at", "3", "199", "99", "--final-release"};
    if (GetParam().api == std::string("d3d9")) {
        // A plain device refuses Reset while these live: the game releases them before it.
        options.insert(options.end(), {"--default-pool-resource", "--second", "swap-chain"});
    }
    const GameRun game = run(options);
    EXPECT_CLEAN_EXIT(game);
    const RecordLine resize = game.single(GetParam().resizeEvent);
    EXPECT_EQ(resize["frame"], "3") << game.text;
    EXPECT_EQ(resize["width"], "200");
    EXPECT_EQ(resize["hr"], "0x00000000");
    EXPECT_EQ(game.single("readback")["rgb"], "c08040") << game.text;
}

TEST_P(SampleGameTest, PresentsASecondSwapChainOrDeviceInTurn)
{
    for (const char* second : {"swap-chain", "device"}) {
        const GameRun game = run({"--frames", "6", "--second", second, "--switch-every", "2",
            "--final-release"});
        EXPECT_CLEAN_EXIT(game);
        ASSERT_FALSE(game.single("second-window")["hwnd"].empty()) << game.text;
        const auto switches = game.events("switch");
        ASSERT_EQ(switches.size(), 2u) << game.text;
        EXPECT_EQ(switches[0]["frame"], "3");
        EXPECT_EQ(switches[0]["target"], "1");
        EXPECT_EQ(switches[1]["frame"], "5");
        EXPECT_EQ(switches[1]["target"], "0");
        const bool secondDevice = second == std::string("device");
        const auto devices = game.events("device");
        ASSERT_EQ(devices.size(), secondDevice || GetParam().api == std::string("d3d11") ? 2u : 1u)
            << game.text;
        if (devices.size() == 2) {
            EXPECT_EQ(devices[1]["window"], game.single("second-window")["hwnd"]);
            EXPECT_EQ(devices[0]["device"] != devices[1]["device"], secondDevice) << game.text;
        }
        if (secondDevice) {
            EXPECT_EQ(game.single("final-release")["second-device"], "0") << game.text;
        }
    }
}

TEST_P(SampleGameTest, MakesTheSecondTargetAtALaterFrame)
{
    for (const char* second : {"swap-chain", "device"}) {
        const GameRun game = run({"--frames", "4", "--report-every", "1", "--second", second,
            "--second-at", "3", "--final-release"});
        EXPECT_CLEAN_EXIT(game);
        const bool ownLine = second == std::string("device") || GetParam().api == std::string("d3d11");
        const std::string event = ownLine ? "device" : "swap-chain";
        std::vector<std::string> order;
        for (const auto& line : game.lines) {
            if (line.event == "frames" || (line.event == event && line["target"] == "1")) {
                order.push_back(line.event == "frames" ? line["count"] : "second");
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "second", "3", "4"})) << game.text;
    }
}

TEST_P(SampleGameTest, DestroysItsWindowOnTheWindowThreadAndGoesOnWithoutPresenting)
{
    const GameRun game = run({"--frames", "5", "--render-thread", "--destroy-window-at", "3",
        "--load", probeDllPath(), "--call", "4:probeEcho:4", "--final-release"});
    EXPECT_CLEAN_EXIT(game);
    const RecordLine destroyed = game.single("window-destroyed");
    EXPECT_EQ(destroyed["frame"], "3") << game.text;
    EXPECT_EQ(destroyed["thread"], game.single("window")["thread"]) << game.text;
    EXPECT_EQ(game.single("call")["result"], "4") << game.text;
    EXPECT_EQ(game.single("exit")["frames"], "5") << game.text;
}

TEST_P(SampleGameTest, RecordsInputToItsWindowAndEndsWhenTheWindowIsClosed)
{
    SampleGameProcess game({"--api", GetParam().api, "--render-thread"});
    const RecordLine window = game.waitForLine([](const RecordLine& line) { return line.event == "device"; });
    ASSERT_FALSE(window.text.empty()) << game.recordText();
    const HWND handle = reinterpret_cast<HWND>(std::stoull(window["window"], nullptr, 16));
    ASSERT_TRUE(::PostMessageW(handle, WM_KEYDOWN, 'A', 1));
    const RecordLine input = game.waitForLine([](const RecordLine& line) { return line.event == "input"; });
    EXPECT_EQ(input["message"], "WM_KEYDOWN") << game.recordText();
    EXPECT_EQ(input["wparam"], "0x00000041");
    ASSERT_TRUE(::PostMessageW(handle, WM_CLOSE, 0, 0));
    EXPECT_EQ(game.waitForExit(), 0u) << game.recordText();
    const auto lines = game.records();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().event, "exit");
    EXPECT_EQ(input["thread"], lines.front()["thread"]) << "input reaches the window thread";
}

INSTANTIATE_TEST_SUITE_P(Apis, SampleGameTest,
    testing::Values(ApiCase{"d3d11", "sequential", "resize"}, ApiCase{"d3d9", "copy", "reset"}),
    [](const testing::TestParamInfo<ApiCase>& info) { return std::string(info.param.api); });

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
        EXPECT_CLEAN_EXIT(game);
        // Wine's GetCreationFlags is a stub that answers 0: only the flags passed are checked.
        EXPECT_EQ(game.single("device")["requested-flags"], row.flags) << game.text;
        EXPECT_EQ(game.single("device")["format"], row.format) << game.text;
    }
}

TEST(SampleGameD3D11, ResizesItsTarget)
{
    const GameRun game = runSampleGame({"--api", "d3d11", "--frames", "3", "--resize-target-at",
        "2", "400x300", "--resize-at", "3", "400x300"});
    EXPECT_CLEAN_EXIT(game);
    EXPECT_EQ(game.single("resize-target")["hr"], "0x00000000") << game.text;
    EXPECT_EQ(game.single("resize")["hr"], "0x00000000") << game.text;
}

TEST(SampleGameD3D11, ResizesItsTargetFromTheWindowThreadWhileTheRenderThreadDraws)
{
    const GameRun game = runSampleGame({"--api", "d3d11", "--frames", "5", "--render-thread",
        "--resize-target-at", "2", "400x300", "--resize-target-on-window-thread"});
    EXPECT_CLEAN_EXIT(game);
    const RecordLine resize = game.single("resize-target");
    EXPECT_EQ(resize["hr"], "0x00000000") << game.text;
    EXPECT_EQ(resize["thread"], game.single("window")["thread"]) << game.text;
}

TEST(SampleGameOptions, RefusesAWrongCommandLineWithExitCodeTwo)
{
    const Options cases[] = {
        {"--api", "d3d12"},
        {"--frames"},
        {"--frames", "-1"},
        {"--api", "d3d11", "--format", "xrgb"},
        {"--api", "d3d9", "--bgra"},
        {"--api", "d3d11", "--default-pool-resource"},
        {"--call", "1:probeEcho"},
        {"--load", "x.dll", "--call", "soon:probeEcho"},
        {"--resize-at", "3", "200"},
        {"--switch-every", "2"},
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
