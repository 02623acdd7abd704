// The library's service server on a real pipe, driven by a host-side client of this process.

#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipePath.h"
#include "overlay_common/ipc/SecurityAttributes.h"
#include "overlay_common/ipc/Server.h"
#include "overlay_common/ipc/ServerListener.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "tests/ipc/server/ServerTestSupport.h"
#include "tests/WaitUntil.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Overlay::Ipc {
namespace {

using apache::thrift::transport::TTransportException;
using ServerTests::uniqueName;
using namespace std::chrono_literals;

class Handler : public Stub::OverlayClientIf {
public:
    bool showOverlay() override
    {
        ++shows;
        return true;
    }
    bool hideOverlay() override { return false; }
    bool ping() override
    {
        ++pings;
        return true;
    }

    std::atomic<int> shows{0};
    std::atomic<int> pings{0};
};

class Listener : public ServerListener {
public:
    void onClientConnected() override { ++connected; }
    void onClientDisconnected() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(disconnectDelayMs.load()));
        ++disconnected;
    }

    std::atomic<int> disconnectDelayMs{0};
    std::atomic<int> connected{0};
    std::atomic<int> disconnected{0};
};

// The host's end: a pipe and the generated client of the library's service.
struct HostSide {
    explicit HostSide(const std::string& name)
        : pipe(std::make_shared<Pipe>(pipePath(name))), client(makeCompactProtocol(pipe))
    {
        pipe->setConnectTimeout(3000);
        pipe->open();
    }

    std::shared_ptr<Pipe> pipe;
    Stub::OverlayClientClient client;
};

class ServerTest : public ServerTests::LoggedTest {
protected:
    ServerTest() : LoggedTest("server") {}

    std::unique_ptr<Server> makeServer(const std::string& name, std::shared_ptr<SecurityAttributes> security = nullptr)
    {
        return std::make_unique<Server>(name, std::make_shared<Stub::OverlayClientProcessor>(handler), listener, true,
                                        std::move(security), 3000, logger);
    }

    // `prefix` starts with the level's name: "INFO Ipc server was ...".
    bool logged(const std::wstring& prefix)
    {
        for (const auto& message : leveledMessages()) {
            if (message.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<Handler> handler = std::make_shared<Handler>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ServerTest, EachHostConnectionGivesOneConnectAndOneDisconnect)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    server->start();
    for (int host = 1; host <= 2; ++host) {
        {
            HostSide side(name);
            EXPECT_TRUE(side.client.ping());
            EXPECT_TRUE(side.client.showOverlay());
            EXPECT_FALSE(side.client.hideOverlay());
        }
        ASSERT_TRUE(waitUntil([&] { return listener->disconnected == host; }, 3000ms))
            << "host " << host << " left no disconnect";
        EXPECT_EQ(host, listener->connected);
    }
    EXPECT_EQ(2, handler->pings);
    EXPECT_EQ(2, handler->shows);
}

TEST_F(ServerTest, ServesTheCurrentUserThroughThePipesSecurityAttributes)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name, makeSecurityAttributes());
    server->start();
    EXPECT_TRUE(HostSide(name).client.ping());
}

TEST_F(ServerTest, StopEndsTheServeTaskAndASecondStopIsReadyAtOnce)
{
    auto server = makeServer(uniqueName("hudlink_server_test_"));
    server->start();
    EXPECT_TRUE(logged(L"INFO Ipc server was successfully started"));
    auto task = server->stop();
    EXPECT_EQ(std::future_status::ready, task.wait_for(3s));
    EXPECT_TRUE(logged(L"INFO IPC server was successfully stopped"));
    auto again = server->stop();
    ASSERT_TRUE(again.valid());
    EXPECT_EQ(std::future_status::ready, again.wait_for(0s));
}

TEST_F(ServerTest, StartWhileRunningChangesNothingAndAStoppedServerStartsAgain)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    server->start();
    server->start();
    EXPECT_TRUE(HostSide(name).client.ping());
    server->stop().wait();

    server->start();
    EXPECT_TRUE(HostSide(name).client.ping());
}

TEST_F(ServerTest, StopWhileAHostIsConnectedEndsTheConnectionAndTheTaskWithinThreeSeconds)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    server->start();
    HostSide side(name);
    EXPECT_TRUE(side.client.ping());
    ASSERT_TRUE(waitUntil([&] { return listener->connected == 1; }, 3000ms));

    auto task = server->stop();
    EXPECT_EQ(std::future_status::ready, task.wait_for(3s));
    EXPECT_EQ(1, listener->disconnected);
    EXPECT_TRUE(logged(L"INFO IPC server was successfully stopped"));
}

TEST_F(ServerTest, LettingGoOfTheStopResultWaitsForTheServeTask)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    server->start();
    HostSide side(name);
    EXPECT_TRUE(side.client.ping());
    ASSERT_TRUE(waitUntil([&] { return listener->connected == 1; }, 3000ms));
    listener->disconnectDelayMs = 300;

    server->stop(); // the result is dropped at once
    EXPECT_EQ(1, listener->disconnected) << "the serve task outlived its result";
    EXPECT_TRUE(logged(L"INFO IPC server was successfully stopped"));
}

TEST_F(ServerTest, StartOnANameInUseFailsAndLogsThePipeError)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto first = makeServer(name);
    first->start();
    auto second = makeServer(name);
    try {
        second->start();
        FAIL() << "a second server started on a name in use";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::UNKNOWN, e.getType());
        EXPECT_STREQ("Failed to start IPC server", e.what());
    }
    // The Windows code follows as a number, not an unfilled placeholder.
    const std::wstring failure = L"ERROR Stop IPC server: PipeServer: failed to create pipe, error = ";
    const auto lines = leveledMessages();
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const std::wstring& text) { return text.rfind(failure, 0) == 0; });
    ASSERT_NE(lines.end(), line) << "no ERROR line for the failed listen";
    const std::wstring code = line->substr(failure.size());
    EXPECT_TRUE(!code.empty() && code.find_first_not_of(L"0123456789") == std::wstring::npos)
        << "not a Windows code: " << testing::PrintToString(code);
    // The first server is untouched.
    EXPECT_TRUE(HostSide(name).client.ping());
}

TEST_F(ServerTest, DestroyingARunningServerWithAHostConnectedReturns)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    server->start();
    HostSide side(name);
    EXPECT_TRUE(side.client.ping());
    server.reset();
    EXPECT_EQ(1, listener->disconnected);
}

TEST_F(ServerTest, AListenerThatIsGoneIsSkipped)
{
    const std::string name = uniqueName("hudlink_server_test_");
    auto server = makeServer(name);
    listener.reset();
    server->start();
    EXPECT_TRUE(HostSide(name).client.ping());
}

} // namespace
} // namespace Overlay::Ipc
