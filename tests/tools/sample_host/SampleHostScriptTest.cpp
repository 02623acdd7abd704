// The sample host against this process playing the library: the library's overlay block, its
// service and its registration are real, the host is the separate process a game would meet.

#include "overlay_common/ipc/HostConnection.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/Server.h"
#include "overlay_common/ipc/SharedOverlay.h"
#include "overlay_common/ipc/SharedWindow.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/e2e/harness/HostProcess.h"
#include "tests/ipc/server/ServerTestSupport.h"
#include "tools/sample_host/HostPicture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

namespace Overlay::Ipc {
namespace {

using EndToEnd::HostProcess;
using ServerTests::uniqueName;

// The library's service: records what the host asked for.
class RecordingService : public Stub::OverlayClientIf {
public:
    bool showOverlay() override { return add("showOverlay"); }
    bool hideOverlay() override { return add("hideOverlay"); }
    bool ping() override { return add("ping"); }

    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    bool add(const char* call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        return true;
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
};

std::string tail(const HostProcess& host)
{
    std::ostringstream out;
    for (const auto& line : host.records()) {
        out << "\n  " << line;
    }
    return "host record:" + out.str();
}

// The library's side of one registration: its overlay block, its service and its connection.
class SampleHostScriptTest : public ServerTests::LoggedTest {
protected:
    SampleHostScriptTest() : LoggedTest("library") {}

    void SetUp() override
    {
        LoggedTest::SetUp();
        service = std::make_shared<RecordingService>();
        server = std::make_unique<Server>(servicePipe, std::make_shared<Stub::OverlayClientProcessor>(service),
                                          std::weak_ptr<ServerListener>(), true, nullptr, 3000, logger);
        server->start();
    }

    void TearDown() override
    {
        host.reset();
        server.reset();
        LoggedTest::TearDown();
    }

    void startHost(const std::vector<std::string>& options)
    {
        const std::string name = uniqueName("hudlink_sample_host_");
        host = std::make_unique<HostProcess>(name, options);
        connection = std::make_unique<HostConnection>(name, logger);
        connection->client().pipe().setConnectTimeout(5000);
        connection->client().open();
    }

    void registerClient(const std::string& shmemName)
    {
        Stub::ClientInfo info;
        info.__set_id(42);
        info.__set_version("26.00.02.1046");
        info.__set_pipeName(servicePipe);
        info.__set_shmemName(shmemName);
        Stub::HostInfo answer;
        connection->host().registerClient(answer, info);
        ASSERT_TRUE(answer.result);
    }

    void expectLine(const std::string& line, bool prefix = false)
    {
        EXPECT_TRUE(prefix ? host->waitForLine(line).has_value() : host->waitForRecord(line))
            << "no \"" << line << "\"; " << tail(*host);
    }

    // What the library would draw now: the window the overlay block names, its placement and
    // picture, and the cursor request.
    void expectShared(std::uint32_t frame, const WindowPlacement& expectedPlacement, std::uint32_t width,
                      std::uint32_t height, std::uint32_t cursorKind)
    {
        auto overlayLock = overlay.lock();
        ASSERT_FALSE(isZero(overlay.currentWindowId())) << "no window named";
        EXPECT_EQ(cursorKind, overlay.cursor().kind());
        EXPECT_TRUE(overlay.cursor().isChanged());
        SharedWindow window(overlay.currentWindowId());
        auto windowLock = window.lock();
        const WindowPlacement placement = window.placement();
        EXPECT_EQ(expectedPlacement.left, placement.left);
        EXPECT_EQ(expectedPlacement.top, placement.top);
        EXPECT_EQ(expectedPlacement.right, placement.right);
        EXPECT_EQ(expectedPlacement.bottom, placement.bottom);
        FrameBuffer& frameBuffer = window.frameBuffer();
        EXPECT_TRUE(frameBuffer.isChanged());
        const FrameView view = frameBuffer.view();
        ASSERT_EQ(width, view.width);
        ASSERT_EQ(height, view.height);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = view.pixels + y * view.stride + x * 4;
                const std::uint32_t colour = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
                ASSERT_EQ(SampleHost::hostPicturePixel(x, y, width, height, frame), colour)
                    << "frame " << frame << " at " << x << "," << y;
            }
        }
    }

    const std::string servicePipe = uniqueName("hudlink_library_");
    SharedOverlay overlay;
    std::shared_ptr<RecordingService> service;
    std::unique_ptr<Server> server;
    std::unique_ptr<HostProcess> host;
    std::unique_ptr<HostConnection> connection;
};

TEST_F(SampleHostScriptTest, NamesItsWindowAndCursorsInTheOverlayBlockAndSwitchesFrames)
{
    startHost({"--picture", "64x48", "--frames", "2", "--placement", "5,6,69,54", "--script",
               "window; cursor 3; await onOverlayShown; frame 1; cursor 7"});
    const auto ready = host->records();
    ASSERT_GE(ready.size(), 3u) << tail(*host);
    EXPECT_EQ(0u, ready[0].rfind("window ", 0));
    EXPECT_EQ(" at 5,6,69,54", ready[0].substr(39));
    EXPECT_EQ(" 64x48", ready[1].substr(40));
    EXPECT_EQ(0u, ready[2].rfind("frame 1 ", 0));

    registerClient(overlay.name());
    expectLine("cursor 3");
    const std::string windowLine = "window " + idToName(overlay.currentWindowId());
    expectLine(windowLine);
    EXPECT_EQ(ready[0].substr(0, 39), windowLine) << "the window made at start is the one named";
    expectShared(0, {5, 6, 69, 54}, 64, 48, 3);

    connection->host().onOverlayShown();
    expectLine("cursor 7");
    expectShared(1, {5, 6, 69, 54}, 64, 48, 7);
}

TEST_F(SampleHostScriptTest, CallsTheLibrarysServiceAsTheNoticesArrive)
{
    startHost({"--script", "showOverlay; await onOverlayShown; hideOverlay; await onOverlayHidden; ping"});
    registerClient(overlay.name());
    expectLine("client showOverlay = 1");
    EXPECT_EQ((std::vector<std::string>{"showOverlay"}), service->calls());

    connection->host().onOverlayShown();
    expectLine("client hideOverlay = 1");
    connection->host().onOverlayHidden();
    expectLine("client ping = 1");
    EXPECT_EQ((std::vector<std::string>{"showOverlay", "hideOverlay", "ping"}), service->calls());
    EXPECT_TRUE(host->waitForRecord("awaited onOverlayHidden"));
}

TEST_F(SampleHostScriptTest, DefaultPlacementPutsThePictureAt32Pixels)
{
    startHost({"--picture", "20x10", "--script", "window"});
    registerClient(overlay.name());
    expectLine("window " + host->records().front().substr(7, 32));
    expectShared(0, {32, 32, 52, 42}, 20, 10, 0);
}

TEST_F(SampleHostScriptTest, FailedStepEndsTheRunButNotTheHost)
{
    const struct {
        std::string script;
        std::string failure;
        std::string shmemName;
    } cases[] = {
        {"await onOverlayShown 100; showOverlay", "step failed: await onOverlayShown 100: nothing came", ""},
        {"cursor 2; ping", "step failed: cursor 2: ", "0123456789abcdef0123456789abcdef"},
    };
    for (const auto& c : cases) {
        startHost({"--script", c.script});
        registerClient(c.shmemName.empty() ? overlay.name() : c.shmemName);
        expectLine(c.failure, true);
        EXPECT_TRUE(connection->host().ping()) << "the host still serves";
        EXPECT_TRUE(service->calls().empty()) << c.script;
    }
}

TEST_F(SampleHostScriptTest, ExitStepEndsTheHost)
{
    // The exit waits for a later call: an exit right after registering could end the host before
    // its registration reply is read.
    startHost({"--script", "ping; await onOverlayShown; exit"});
    registerClient(overlay.name());
    connection->host().onOverlayShown();
    EXPECT_EQ(0u, host->waitForExit()) << tail(*host);
    const auto records = host->records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ("exit", records.back());
}

TEST_F(SampleHostScriptTest, HostThatDiesHoldingTheOverlayMutexLeavesItAbandoned)
{
    startHost({"--script", "holdOverlayMutex; await onOverlayShown; exit"});
    registerClient(overlay.name());
    expectLine("holdOverlayMutex");
    NamedMutex mutex(idToName(overlay.header().id), false);
    EXPECT_FALSE(mutex.wait(0)) << "the host holds the overlay block's mutex";
    connection->host().onOverlayShown();
    EXPECT_EQ(0u, host->waitForExit()) << tail(*host);
    EXPECT_TRUE(mutex.wait(0)) << "an abandoned mutex counts as acquired";
    mutex.unlock();
}

TEST_F(SampleHostScriptTest, BrokenWindowIsRefusedByTheLibrarysReader)
{
    startHost({"--picture", "16x16", "--broken-window", "1", "--script", "window"});
    registerClient(overlay.name());
    ASSERT_TRUE(host->waitForRecord("window " + host->records().front().substr(7, 32))) << tail(*host);
    auto lock = overlay.lock();
    try {
        SharedWindow window(overlay.currentWindowId());
        ADD_FAILURE() << "a window block with a wrong magic number was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Wrong magic number", e.what());
    }
}

TEST_F(SampleHostScriptTest, RefusesCommandLinesItCannotRun)
{
    const std::vector<std::string> cases[] = {
        {"--script", "jump"},
        {"--script", "cursor"},
        {"--script", "sleep 5 6"},
        {"--script", "window"},
        {"--picture", "8x8", "--frames", "2", "--script", "frame 2"},
        {"--picture", "0x8"},
        {"--placement", "1,2,3"},
    };
    for (const auto& options : cases) {
        EXPECT_THROW(HostProcess(uniqueName("hudlink_refused_host_"), options), std::runtime_error) << options.back();
    }
}

} // namespace
} // namespace Overlay::Ipc
