#include "tests/tools/sample_game/SampleGameApiTest.h"

#include "tests/e2e/harness/GameProcess.h"
#include "tests/e2e/harness/RunFolder.h"

#include <algorithm>

namespace SampleGameTests {

std::string apiName(const testing::TestParamInfo<ApiCase>& info)
{
    return info.param.api;
}

testing::AssertionResult cleanExit(const GameRun& game)
{
    if (game.exitCode == 0 && game.events("failed").empty() && game.single("exit")["code"] == "0") {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "exit code " << testing::PrintToString(game.exitCode) << ", record:\n"
                                       << game.text;
}

namespace {

TEST_P(SampleGameTest, PresentsTheFrameCountAndReleasesEverything)
{
    const GameRun game = run({"--frames", "30", "--report-every", "10", "--final-release"});
    EXPECT_TRUE(cleanExit(game));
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
    const bool d3d9 = GetParam().api == std::string("d3d9");
    EXPECT_EQ(released[d3d9 ? "d3d" : "swap-chain"], "0") << game.text;
}

TEST_P(SampleGameTest, RendersOnTheWindowThreadOrOnAThreadOfItsOwn)
{
    const GameRun oneThread = run({"--frames", "3"});
    EXPECT_TRUE(cleanExit(oneThread));
    EXPECT_EQ(oneThread.single("render-thread")["thread"], oneThread.single("window")["thread"]);

    const GameRun twoThreads = run({"--frames", "3", "--render-thread"});
    EXPECT_TRUE(cleanExit(twoThreads));
    const std::string renderThread = twoThreads.single("render-thread")["thread"];
    EXPECT_NE(renderThread, twoThreads.single("window")["thread"]) << twoThreads.text;
    EXPECT_EQ(twoThreads.single("device")["thread"], renderThread) << twoThreads.text;
}

TEST_P(SampleGameTest, CallsTheLoadedDllsExportsAtTheirMomentsOnTheRenderThread)
{
    const GameRun game =
        run({"--frames", "4", "--render-thread", "--load", probeDllPath(), "--call", "before-device:probeEcho:7",
             "--call", "0:probeThread", "--call", "2:probeEcho:12:34 and more"});
    EXPECT_TRUE(cleanExit(game));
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

TEST_P(SampleGameTest, LoadsEveryDllInItsOrderAndTakesAnExportFromTheFirstThatHasIt)
{
    const GameRun game =
        run({"--frames", "2", "--load", "kernel32.dll", "--load", probeDllPath(), "--call", "1:probeEcho:3"});
    EXPECT_TRUE(cleanExit(game));
    const auto loaded = game.events("loaded");
    ASSERT_EQ(loaded.size(), 2u) << game.text;
    EXPECT_EQ(loaded[0]["library"], "kernel32.dll");
    EXPECT_EQ(loaded[1]["library"], probeDllPath());
    EXPECT_EQ(game.single("call")["result"], "3") << game.text;
}

TEST_P(SampleGameTest, CallsOnThreadsOfTheirOwnWhenAskedTo)
{
    const GameRun game = run({"--frames", "3", "--render-thread", "--load", probeDllPath(), "--call", "1:probeThread",
                              "--calls-on-own-thread"});
    EXPECT_TRUE(cleanExit(game));
    const std::string callThread = game.single("call")["result"];
    EXPECT_EQ(callThread, game.single("call")["thread"]) << game.text;
    EXPECT_NE(callThread, game.single("render-thread")["thread"]) << game.text;
    EXPECT_NE(callThread, game.single("window")["thread"]) << game.text;
}

TEST_P(SampleGameTest, EndsWhenItsTimeIsUp)
{
    const GameRun game = run({"--seconds", "1", "--fps", "20"});
    EXPECT_TRUE(cleanExit(game));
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
    const GameRun game = run({"--frames", "2", "--swap-effect", GetParam().preservingEffect, "--clear", "123456",
                              "--readback-at", "2", "0", "0", "--readback-at", "2", "319", "239"});
    EXPECT_TRUE(cleanExit(game));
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
    Options options{"--frames",
                    "4",
                    "--swap-effect",
                    GetParam().preservingEffect,
                    "--resize-at",
                    "3",
                    "200x100",
                    "--readback-at",
                    "3",
                    "199",
                    "99",
                    "--final-release"};
    if (GetParam().api == std::string("d3d9")) {
        // A plain device refuses Reset while these live: the game releases them before it.
        options.insert(options.end(), {"--default-pool-resource", "--second", "swap-chain"});
    }
    const GameRun game = run(options);
    EXPECT_TRUE(cleanExit(game));
    const RecordLine resize = game.single(GetParam().resizeEvent);
    EXPECT_EQ(resize["frame"], "3") << game.text;
    EXPECT_EQ(resize["width"], "200");
    EXPECT_EQ(resize["hr"], "0x00000000");
    EXPECT_EQ(game.single("readback")["rgb"], "c08040") << game.text;
}

TEST_P(SampleGameTest, PresentsASecondSwapChainOrDeviceInTurn)
{
    for (const char* second : {"swap-chain", "device"}) {
        const GameRun game = run({"--frames", "6", "--second", second, "--switch-every", "2", "--final-release"});
        EXPECT_TRUE(cleanExit(game));
        ASSERT_FALSE(game.single("second-window")["hwnd"].empty()) << game.text;
        const auto switches = game.events("switch");
        ASSERT_EQ(switches.size(), 2u) << game.text;
        EXPECT_EQ(switches[0]["frame"], "3");
        EXPECT_EQ(switches[0]["target"], "1");
        EXPECT_EQ(switches[1]["frame"], "5");
        EXPECT_EQ(switches[1]["target"], "0");
        const bool secondDevice = second == std::string("device");
        const auto devices = game.events("device");
        ASSERT_EQ(devices.size(), secondDevice || GetParam().api == std::string("d3d11") ? 2u : 1u) << game.text;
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
        const GameRun game =
            run({"--frames", "4", "--report-every", "1", "--second", second, "--second-at", "3", "--final-release"});
        EXPECT_TRUE(cleanExit(game));
        // Direct3D 9's additional swap chain has a line of its own.
        const bool d3d9SwapChain = second == std::string("swap-chain") && GetParam().api == std::string("d3d9");
        const std::string event = d3d9SwapChain ? "swap-chain" : "device";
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
    const GameRun game = run({"--frames", "5", "--render-thread", "--destroy-window-at", "3", "--load", probeDllPath(),
                              "--call", "4:probeEcho:4", "--final-release"});
    EXPECT_TRUE(cleanExit(game));
    const RecordLine destroyed = game.single("window-destroyed");
    EXPECT_EQ(destroyed["frame"], "3") << game.text;
    EXPECT_EQ(destroyed["thread"], game.single("window")["thread"]) << game.text;
    EXPECT_EQ(game.single("call")["result"], "4") << game.text;
    EXPECT_EQ(game.single("exit")["frames"], "5") << game.text;
}

TEST_P(SampleGameTest, RecordsInputToItsWindowAndEndsWhenTheWindowIsClosed)
{
    for (const bool withMoves : {false, true}) {
        Options options{"--api", GetParam().api, "--render-thread"};
        if (withMoves) {
            options.push_back("--record-mouse-moves");
        }
        const EndToEnd::RunFolder folder("sample_game");
        EndToEnd::GameProcess game(folder, options, "game", EndToEnd::GameProcess::Setup::recordOnly);
        const RecordLine device = game.waitForEvent("device");
        ASSERT_FALSE(device.text.empty()) << folder.tails();
        const HWND window = reinterpret_cast<HWND>(std::stoull(device["window"], nullptr, 16));
        ASSERT_TRUE(::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(123, 45)));
        ASSERT_TRUE(::PostMessageW(window, WM_KEYDOWN, 'A', 1));
        ASSERT_TRUE(::PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
        // The key's WM_CHAR (TranslateMessage) may come before or after the wheel.
        for (const char* message : {"WM_MOUSEWHEEL", "WM_CHAR"}) {
            ASSERT_FALSE(
                game.waitForEvent("input", 0, [message](const RecordLine& line) { return line["message"] == message; })
                    .text.empty())
                << folder.tails();
        }
        ASSERT_TRUE(::PostMessageW(window, WM_CLOSE, 0, 0));
        EXPECT_EQ(game.waitForExit(), 0u) << folder.tails();

        const auto lines = game.lines();
        std::vector<std::string> messages;
        bool postedMove = false;
        for (const auto& line : lines) {
            if (line.event != "input") {
                continue;
            }
            EXPECT_EQ(line["thread"], lines.front()["thread"]) << "not on the window thread";
            // The system adds moves of its own where the pointer is: only the posted one counts.
            const std::string& message = line["message"];
            if (message == "WM_MOUSEMOVE" || message == "WM_NCMOUSEMOVE") {
                postedMove = postedMove || line["lparam"] == "0x002d007b";
            } else {
                messages.push_back(message);
            }
        }
        EXPECT_EQ(postedMove, withMoves) << folder.tails();
        std::sort(messages.begin(), messages.end());
        EXPECT_EQ(messages, (std::vector<std::string>{"WM_CHAR", "WM_KEYDOWN", "WM_MOUSEWHEEL"})) << folder.tails();
        EXPECT_EQ(lines.back().event, "exit") << folder.tails();
    }
}

} // namespace
} // namespace SampleGameTests
