// The graphics hook inside the sample game: the probe DLL builds it as the application does, with
// a recording listener, and both records are checked after the game has exited.
#include "tests/hudlink/graphic_device_hook/game/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using GraphicsHookTest::GameRun;
using GraphicsHookTest::runGame;

struct Api {
    const char* name;    // the game's --api
    const char* hookApi; // the probe's api=
};

const Api d3d11{"d3d11", "0"};
const Api d3d9{"d3d9", "1"};

std::vector<std::string> gameArguments(const Api& api, std::vector<std::string> more)
{
    more.insert(more.begin(), {"--api", api.name});
    return more;
}

std::string startArgument(const Api& api, const std::string& more)
{
    return std::string("api=") + api.hookApi + (more.empty() ? "" : ";" + more);
}

// The value of key=value in the line; empty when missing.
std::string field(const std::string& line, const std::string& key)
{
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return std::string();
    const auto begin = at + key.size() + 2;
    return line.substr(begin, line.find(' ', begin) - begin);
}

// 0xC08040 under black at 60 %, each channel within one step of rounding.
void expectDimmedOnce(const std::string& readback, const GameRun& run)
{
    const unsigned long rgb = std::strtoul(field(readback, "rgb").c_str(), nullptr, 16);
    const int expected[] = {77, 51, 26};
    const int channels[] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                            static_cast<int>(rgb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(channels[i] - expected[i]), 1) << readback << "\n" << run.text();
}

void PrintTo(const Api& api, std::ostream* out)
{
    *out << api.name;
}

class GraphicsHookGameTest : public ::testing::TestWithParam<Api> {};

INSTANTIATE_TEST_SUITE_P(Apis, GraphicsHookGameTest, ::testing::Values(d3d11, d3d9),
                         [](const ::testing::TestParamInfo<Api>& info) { return std::string(info.param.name); });

TEST_P(GraphicsHookGameTest, TenthCountedFrameReportsTheWindowOnceAndTheEleventhReachesOnPresent)
{
    const GameRun run = runGame(gameArguments(GetParam(), {"--frames", "12"}), startArgument(GetParam(), "listen"), {});

    ASSERT_EQ(0, run.exitCode) << run.text();
    ASSERT_EQ(1u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ(2u, run.probeCount("present")) << run.text();
    EXPECT_LT(run.probeIndex("device-window"), run.probeIndex("present")) << run.text();
    const auto windows = GameRun::linesWith(run.game, "window ");
    ASSERT_EQ(1u, windows.size()) << run.text();
    const std::string reported = field(run.probe[run.probeIndex("device-window")], "hwnd");
    EXPECT_EQ(field(windows[0], "hwnd"), reported) << run.text();
    EXPECT_EQ(1u, run.probeCount("log INFO Game window found: ")) << run.text();
}

TEST_P(GraphicsHookGameTest, NoReportWhileNoListenerIsSetThenTenFramesAfterOneIs)
{
    const GameRun run =
        runGame(gameArguments(GetParam(), {"--frames", "30"}), startArgument(GetParam(), ""), {"15:probeListen"});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("device-window")) << run.text();
    // Counted from frame 16: reported on 25, frames 26 to 30 presented.
    EXPECT_EQ(5u, run.probeCount("present")) << run.text();
}

TEST(GraphicsHookGameD3D9Test, FramesWithoutADeviceWindowAreNotCounted)
{
    // Wine gives the focus window as the device window of a device made without one, so the fault
    // layer takes it out of the swap chain's presentation parameters.
    const GameRun run =
        runGame(gameArguments(d3d9, {"--frames", "15", "--no-device-window"}), startArgument(d3d9, "listen;faults"),
                {"before-device:probeFault:device-window=0:1000"});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(0u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ(0u, run.probeCount("present")) << run.text();
}

TEST(GraphicsHookGameD3D11Test, UnreadableSwapChainDescriptionReportsANullWindowOnce)
{
    // Wine's GetDesc never fails: the fault layer makes the hook's read on the tenth frame fail.
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "13"}), startArgument(d3d11, "listen;faults"),
                                {"9:probeFault:get-desc=0x887A0001"});

    ASSERT_EQ(0, run.exitCode) << run.text();
    ASSERT_EQ(1u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ("0x0000000000000000", field(run.probe[run.probeIndex("device-window")], "hwnd")) << run.text();
    // The report is not made again once the description can be read; later frames are presented.
    EXPECT_EQ(3u, run.probeCount("present")) << run.text();
}

TEST(GraphicsHookGameD3D11Test, StopBeforeAnyFramePassesThroughWhileDevicesStillGetBgraSupport)
{
    // Wine's devices report no creation flags: the fault layer records what reaches the real
    // creation functions.
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "15"}), startArgument(d3d11, "listen;draw;faults"),
                                {"before-device:probeStop", "5:probeCreateDevice"});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("log INFO D3DHook: request stop")) << run.text();
    EXPECT_EQ(1u, run.probeCount("log INFO D3DHook stopped")) << run.text();
    EXPECT_EQ(0u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ(0u, run.probeCount("present")) << run.text();
    // The game's D3D11CreateDeviceAndSwapChain before the stop completed, the probe's
    // D3D11CreateDevice after it.
    EXPECT_EQ(1u, run.probeCount("real-create-device-and-swap-chain flags=0x00000020")) << run.text();
    const std::size_t probeCall = run.probeIndex("probe-device-begin");
    ASSERT_LT(probeCall + 1, run.probe.size()) << run.text();
    EXPECT_EQ("real-create-device flags=0x00000020", run.probe[probeCall + 1]) << run.text();
}

// A stop requested after frame 14 of a drawn overlay, with the game resizing (ResizeBuffers or
// Reset) before frame `resizeAt`: the resize must succeed, which it cannot while the renderer
// still references the back buffer or a state block holds the game's default-pool texture.
struct StopCase {
    const char* name;
    Api api;
    const char* resizeAt;
    std::vector<std::string> gameOptions;
    std::string startOptions;
    std::vector<std::string> calls;
    // The renderer's line for the back-buffer object the stop lets go of (Direct3D 9: none).
    std::string strippedLine;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class GraphicsHookStopTest : public ::testing::TestWithParam<StopCase> {};

const StopCase stopCases[] = {
    {"ResizeBuffersCompletesTheStopOfADirect2DRenderer",
     d3d11,
     "15",
     {},
     "listen;draw",
     {},
     "log DEBUG Destroy ID2D1RenderTarget"},
    {"ResizeBuffersCompletesTheStopOfADirect3D11Renderer",
     d3d11,
     "15",
     {},
     "listen;draw;faults",
     {"before-device:probeFault:d2d=0x80004005:1000"},
     "log DEBUG Destroy ID3D11RenderTargetView"},
    {"ResizeBuffersAfterAStopThatPresentCompleted",
     d3d11,
     "18",
     {},
     "listen;draw",
     {},
     "log DEBUG Destroy ID2D1RenderTarget"},
    {"ResetCompletesTheStop", d3d9, "15", {"--default-pool-resource"}, "listen;draw", {}, ""},
    {"ResetAfterAStopThatPresentCompleted", d3d9, "18", {"--default-pool-resource"}, "listen;draw", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsHookStopTest, ::testing::ValuesIn(stopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_P(GraphicsHookStopTest, ResizeSucceedsAfterTheStopOfADrawnOverlay)
{
    const StopCase& c = GetParam();
    std::vector<std::string> options = c.gameOptions;
    options.insert(options.end(), {"--frames", "20", "--resize-at", c.resizeAt, "400x300"});
    std::vector<std::string> calls = c.calls;
    calls.push_back("14:probeStop");
    const GameRun run = runGame(gameArguments(c.api, options), startArgument(c.api, c.startOptions), calls);

    EXPECT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("renderer ")) << run.text();
    // Frames 11 to 14 were drawn; nothing reaches the listener after the stop.
    EXPECT_EQ(4u, run.probeCount("present")) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
    EXPECT_EQ(1u, run.probeCount("log INFO D3DHook: request stop")) << run.text();
    const char* stoppedLine =
        c.api.name == std::string("d3d9") ? "log INFO D3D9Hook stopped" : "log INFO D3DHook stopped";
    EXPECT_EQ(1u, run.probeCount(stoppedLine)) << run.text();
    // The probe still holds the renderer, as the overlay's draw objects do: the stop itself let go
    // of its back-buffer object, and nothing made one again.
    const std::size_t stopped = run.probeIndex(stoppedLine);
    if (!c.strippedLine.empty()) {
        ASSERT_GT(stopped, 0u) << run.text();
        EXPECT_EQ(0u, run.probe[stopped - 1].find(c.strippedLine)) << run.text();
        EXPECT_EQ(run.probe.size(), run.probeIndex("log DEBUG Create ID", stopped)) << run.text();
    }
    EXPECT_EQ(1u, GameRun::linesWith(run.game, "resize ").size() + GameRun::linesWith(run.game, "reset ").size())
        << run.text();
}

struct RendererCase {
    const char* name;
    std::vector<std::string> gameOptions;
    std::string startOptions;
    std::vector<std::string> calls;
    const char* kind;
    bool newRendererPerSwitch;
};

void PrintTo(const RendererCase& c, std::ostream* out)
{
    *out << c.name;
}

class GraphicsHookRendererTest : public ::testing::TestWithParam<RendererCase> {};

const RendererCase rendererCases[] = {
    {"SwapChainOfTheSameDeviceMovesTheRenderer",
     {"--second", "swap-chain", "--switch-every", "3"},
     "listen;draw",
     {},
     "d2d",
     false},
    {"AnotherDeviceGetsANewDirect2DRenderer",
     {"--second", "device", "--switch-every", "3"},
     "listen;draw",
     {},
     "d2d",
     true},
    {"Direct2DRefusedLeavesDirect3D11",
     {},
     "listen;draw;faults",
     {"before-device:probeFault:d2d=0x80004005:1000"},
     "d3d11",
     false},
    {"AnotherDeviceGetsANewDirect3D11Renderer",
     {"--second", "device", "--switch-every", "3"},
     "listen;draw;faults",
     {"before-device:probeFault:d2d=0x80004005:1000"},
     "d3d11",
     true},
    {"AResizeRemakesTheTargetWithoutANewRenderer", {"--resize-at", "16", "400x300"}, "listen;draw", {}, "d2d", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsHookRendererTest, ::testing::ValuesIn(rendererCases),
                         [](const ::testing::TestParamInfo<RendererCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(GraphicsHookRendererTest, RendererLife)
{
    const RendererCase& c = GetParam();
    std::vector<std::string> options = c.gameOptions;
    // A sequential swap chain keeps the presented frame in its back buffer for the read-back.
    options.insert(options.end(), {"--frames", "24", "--swap-effect", "sequential", "--readback-at", "23", "2", "2"});
    const GameRun run = runGame(gameArguments(d3d11, options), startArgument(d3d11, c.startOptions), c.calls);

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
    const auto renderers = GameRun::linesWith(run.probe, "renderer ");
    ASSERT_FALSE(renderers.empty()) << run.text();
    for (const auto& line : renderers)
        EXPECT_EQ(c.kind, field(line, "kind")) << run.text();
    if (c.newRendererPerSwitch) {
        EXPECT_GE(renderers.size(), 3u) << run.text();
    } else {
        EXPECT_EQ(1u, renderers.size()) << run.text();
    }
    const std::string createLine =
        c.kind == std::string("d2d") ? "log INFO Create RendererD2D" : "log INFO Create RendererD3D11";
    EXPECT_EQ(renderers.size(), run.probeCount(createLine)) << run.text();
    if (c.kind == std::string("d3d11")) {
        EXPECT_EQ(1u, run.probeCount("log WARN ")) << run.text();
    }
    const auto readbacks = GameRun::linesWith(run.game, "readback ");
    ASSERT_EQ(1u, readbacks.size()) << run.text();
    if (!c.newRendererPerSwitch) {
        expectDimmedOnce(readbacks[0], run);
    }
}

// A held Direct2D renderer meets a swap chain of another device where Direct2D cannot be made: the
// new Direct2D renderer's failure is an error, Direct2D is tried once more (a warning), then
// Direct3D 11 draws.
TEST(GraphicsHookGameD3D11Test, AnotherDeviceWhereDirect2DFailsTriesItAgainThenDirect3D11)
{
    // Frames 11 and 12 present the second device, 13 to 15 the first.
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "15", "--second", "device", "--switch-every", "3"}),
                                startArgument(d3d11, "listen;draw;faults"), {"12:probeFault:d2d=0x80004005:2"});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
    const auto renderers = GameRun::linesWith(run.probe, "renderer ");
    ASSERT_EQ(2u, renderers.size()) << run.text();
    EXPECT_EQ("d2d", field(renderers[0], "kind")) << run.text();
    EXPECT_EQ("d3d11", field(renderers[1], "kind")) << run.text();
    ASSERT_EQ(1u, run.probeCount("log ERROR ")) << "the new Direct2D renderer's failure\n" << run.text();
    ASSERT_EQ(1u, run.probeCount("log WARN ")) << "the second Direct2D attempt's failure\n" << run.text();
    const std::size_t error = run.probeIndex("log ERROR ");
    const std::size_t warning = run.probeIndex("log WARN ");
    EXPECT_LT(run.probeIndex("renderer kind=d2d"), error) << run.text();
    EXPECT_LT(error, warning) << run.text();
    EXPECT_LT(warning, run.probeIndex("renderer kind=d3d11")) << run.text();
    // Both are Direct2D's own failure.
    EXPECT_EQ(run.probe[error].substr(std::string("log ERROR ").size()),
              run.probe[warning].substr(std::string("log WARN ").size()))
        << run.text();
}

TEST(GraphicsHookGameD3D9Test, EachSwitchOfDeviceMakesANewRendererAndOneDeviceKeepsIt)
{
    const GameRun switching =
        runGame(gameArguments(d3d9, {"--frames", "24", "--second", "device", "--switch-every", "3"}),
                startArgument(d3d9, "listen;draw"), {});
    ASSERT_EQ(0, switching.exitCode) << switching.text();
    EXPECT_EQ(0u, switching.probeCount("draw-error")) << switching.text();
    // Reported on frame 10; frames 11 to 24 switch device on 13, 16, 19 and 22.
    EXPECT_EQ(5u, switching.probeCount("renderer kind=d3d9")) << switching.text();

    const GameRun one =
        runGame(gameArguments(d3d9, {"--frames", "24", "--swap-effect", "copy", "--readback-at", "23", "2", "2"}),
                startArgument(d3d9, "listen;draw"), {});
    ASSERT_EQ(0, one.exitCode) << one.text();
    EXPECT_EQ(1u, one.probeCount("renderer kind=d3d9")) << one.text();
    const auto readbacks = GameRun::linesWith(one.game, "readback ");
    ASSERT_EQ(1u, readbacks.size()) << one.text();
    expectDimmedOnce(readbacks[0], one);
}

TEST(GraphicsHookGameD3D11Test, ResizeTargetLeavesTheRendererItsTarget)
{
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "18", "--resize-target-at", "15", "400x300"}),
                                startArgument(d3d11, "listen;draw"), {});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, GameRun::linesWith(run.game, "resize-target ").size()) << run.text();
    EXPECT_EQ(1u, run.probeCount("renderer ")) << run.text();
    // ResizeTarget may come from the window thread while the render thread draws: it only forwards.
    EXPECT_EQ(1u, run.probeCount("log DEBUG Create ID2D1RenderTarget")) << run.text();
    EXPECT_EQ(0u, run.probeCount("log DEBUG Destroy ID2D1RenderTarget")) << run.text();
}

// The library started in a game that already runs: its device was made without the BGRA flag,
// its back buffer is R8G8B8A8.
TEST(GraphicsHookGameD3D11Test, DeviceMadeBeforeTheStartIsDrawnInto)
{
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "24", "--format", "rgba", "--swap-effect",
                                                      "sequential", "--readback-at", "23", "2", "2"}),
                                startArgument(d3d11, "listen;draw"), {}, "0");

    ASSERT_EQ(0, run.exitCode) << run.text();
    const auto devices = GameRun::linesWith(run.game, "device ");
    ASSERT_EQ(1u, devices.size()) << run.text();
    EXPECT_EQ("28", field(devices[0], "format")) << run.text();
    EXPECT_EQ(1u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ(1u, run.probeCount("renderer ")) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
    const auto readbacks = GameRun::linesWith(run.game, "readback ");
    ASSERT_EQ(1u, readbacks.size()) << run.text();
    expectDimmedOnce(readbacks[0], run);
}

TEST(GraphicsHookGameD3D11Test, TestPresentIsNeitherCountedNorDrawn)
{
    const GameRun run = runGame(gameArguments(d3d11, {"--frames", "15", "--test-present", "--swap-effect", "sequential",
                                                      "--readback-at", "14", "2", "2"}),
                                startArgument(d3d11, "listen;draw"), {});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("device-window")) << run.text();
    EXPECT_EQ(5u, run.probeCount("present")) << run.text();
    const auto readbacks = GameRun::linesWith(run.game, "readback ");
    ASSERT_EQ(1u, readbacks.size()) << run.text();
    expectDimmedOnce(readbacks[0], run);
}

struct DeviceLostCase {
    const char* name;
    std::vector<std::string> gameOptions;
    std::string fault;
};

void PrintTo(const DeviceLostCase& c, std::ostream* out)
{
    *out << c.name;
}

class GraphicsHookDeviceLostTest : public ::testing::TestWithParam<DeviceLostCase> {};

const DeviceLostCase deviceLostCases[] = {
    {"PresentDeviceRemoved", {}, "13:probeFault:present=0x887A0005"},
    {"PresentDeviceReset", {}, "13:probeFault:present=0x887A0007"},
    {"ResizeBuffersDeviceRemoved", {"--resize-at", "15", "400x300"}, "13:probeFault:resize-buffers=0x887A0005"},
    {"ResizeBuffersDeviceReset", {"--resize-at", "15", "400x300"}, "13:probeFault:resize-buffers=0x887A0007"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsHookDeviceLostTest, ::testing::ValuesIn(deviceLostCases),
                         [](const ::testing::TestParamInfo<DeviceLostCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(GraphicsHookDeviceLostTest, DropsTheRendererAndReleasesRenderResourcesOnce)
{
    const DeviceLostCase& c = GetParam();
    std::vector<std::string> options = c.gameOptions;
    options.insert(options.end(), {"--frames", "20"});
    const GameRun run = runGame(gameArguments(d3d11, options), startArgument(d3d11, "listen;draw;faults"), {c.fault});

    // The game saw its call fail.
    EXPECT_EQ(1, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("release-render-resources")) << run.text();
    // The next shown frame makes a new renderer.
    EXPECT_EQ(2u, run.probeCount("renderer ")) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
}

TEST(GraphicsHookGameD3D9Test, ResetReportsItsSizeOnlyWhenItSucceeds)
{
    const GameRun run =
        runGame(gameArguments(d3d9, {"--frames", "20", "--resize-at", "13", "400x300", "--resize-at", "16", "360x280"}),
                startArgument(d3d9, "listen;draw;faults"), {"14:probeFault:reset=0x88760868"});

    EXPECT_EQ(1, run.exitCode) << run.text();
    const auto resizes = GameRun::linesWith(run.probe, "resize ");
    ASSERT_EQ(1u, resizes.size()) << run.text();
    EXPECT_EQ("resize width=400 height=300 fullscreen=0", resizes[0]) << run.text();
    EXPECT_EQ(0u, run.probeCount("release-render-resources")) << run.text();
    EXPECT_EQ(0u, run.probeCount("draw-error")) << run.text();
}

TEST_P(GraphicsHookGameTest, StartUpLeavesNoHiddenWindow)
{
    const GameRun run = runGame(gameArguments(GetParam(), {"--frames", "2"}), startArgument(GetParam(), ""), {});

    ASSERT_EQ(0, run.exitCode) << run.text();
    EXPECT_EQ(1u, run.probeCount("started dummy-windows=0")) << run.text();
}

} // namespace
