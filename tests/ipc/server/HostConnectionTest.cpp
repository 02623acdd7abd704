// The host connection against the sample host, a second process on Thrift's own pipe transport.

#include "overlay_common/ipc/HostConnection.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/Server.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/e2e/harness/HostProcess.h"
#include "tests/ipc/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

namespace Overlay::Ipc {
namespace {

using apache::thrift::transport::TTransportException;
using EndToEnd::HostProcess;
using ServerTests::recordOf;
using ServerTests::uniqueName;

Stub::ClientInfo sampleClientInfo(const std::string& pipeName)
{
    Stub::ClientInfo info;
    info.__set_id(-0x123456789ABCDEFLL);
    info.__set_version("26.00.02.1046");
    info.__set_pipeName(pipeName);
    info.__set_shmemName("0123456789abcdef0123456789abcdef");
    Stub::RectI bounds;
    bounds.__set_left(-10);
    bounds.__set_top(20);
    bounds.__set_right(1930);
    bounds.__set_bottom(1100);
    info.__set_scurfaceBounds(bounds);
    return info;
}

class HostConnectionTest : public ServerTests::LoggedTest {
protected:
    HostConnectionTest() : LoggedTest("host") {}

    // As the overlay client sets them.
    std::unique_ptr<HostConnection> connect(const std::string& name)
    {
        auto connection = std::make_unique<HostConnection>(name, logger);
        Pipe& pipe = connection->client().pipe();
        pipe.setConnectTimeout(5000);
        pipe.setReadTimeout(5000);
        pipe.setWriteTimeout(5000);
        connection->client().open();
        return connection;
    }
};

TEST_F(HostConnectionTest, RegisterClientCarriesEveryClientInfoFieldAndReturnsTheHostInfo)
{
    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {"--host-id", "77", "--host-version", "host 2.5"});
    auto connection = connect(name);
    const Stub::ClientInfo info = sampleClientInfo("fedcba9876543210fedcba9876543210");
    Stub::HostInfo answer;
    connection->host().registerClient(answer, info);

    EXPECT_TRUE(answer.result);
    EXPECT_EQ(77, answer.id);
    EXPECT_EQ("host 2.5", answer.version);
    const auto records = host.waitForRecords(2);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("connected", records[0]);
    EXPECT_EQ(recordOf("registerClient", info), records[1]);
}

TEST_F(HostConnectionTest, OnewayCallsArriveInTheOrderSent)
{
    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {});
    auto connection = connect(name);
    auto& service = connection->host();

    Stub::KeyEvent key;
    key.__set_type(Stub::KeyEventType::KEYEVENT_CHAR);
    key.__set_modifiers(6);
    key.__set_windowsKeyCode(65);
    key.__set_nativeKeyCode(0x1E0001);
    key.__set_isSystemKey(true);
    key.__set_character(97);
    key.__set_unmodifiedCharacter(65);
    Stub::MouseMoveEvent move;
    move.base.point.__set_x(5);
    move.base.point.__set_y(-7);
    move.__set_mouseLeave(true);
    Stub::MouseClickEvent click;
    click.base.point.__set_x(10);
    click.base.point.__set_y(-2);
    click.base.__set_modifiers(16);
    click.__set_type(Stub::MouseButtonType::MBT_RIGHT);
    click.__set_clickCount(2);
    Stub::MouseWheelEvent wheel;
    wheel.__set_deltaY(-120);
    Stub::RectI bounds;
    bounds.__set_right(800);
    bounds.__set_bottom(600);
    Stub::TestOverlayInfo test;
    test.relativeSize.__set_width(0.5);
    test.relativeSize.__set_height(0.25);
    test.__set_color(0x11223344);
    test.__set_useCef(true);

    service.onKeyEvent(key);
    service.onMouseMoveEvent(move);
    service.onMouseClickEvent(click);
    service.onMouseWheelEvent(wheel);
    service.onOverlayShown();
    service.onOverlayHidden();
    service.onSurfaceBoundsChanged(bounds);
    service.onClientStopped(1);
    service.requestShowOverlay();
    service.requestShowTestOverlay(test);
    service.requestHideOverlay();
    EXPECT_EQ(1, service.getId());
    EXPECT_TRUE(service.ping());

    const std::vector<std::string> expected = {"connected",
                                               recordOf("onKeyEvent", key),
                                               recordOf("onMouseMoveEvent", move),
                                               recordOf("onMouseClickEvent", click),
                                               recordOf("onMouseWheelEvent", wheel),
                                               "onOverlayShown",
                                               "onOverlayHidden",
                                               recordOf("onSurfaceBoundsChanged", bounds),
                                               "onClientStopped 1",
                                               "requestShowOverlay",
                                               recordOf("requestShowTestOverlay", test),
                                               "requestHideOverlay",
                                               "getId",
                                               "ping"};
    EXPECT_EQ(expected, host.waitForRecords(expected.size()));
}

TEST_F(HostConnectionTest, ReplyLaterThanTheReadTimeOutFailsAndTheNextOpenWorks)
{
    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {"--reply-delay", "6000", "--delayed-replies", "1"});
    auto connection = connect(name);
    try {
        connection->host().ping();
        FAIL() << "a reply 6 s late did not time out";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::TIMED_OUT, e.getType());
        EXPECT_STREQ("Pipe: msg = 'Wait timed out', errorCode = 258", e.what());
    }
    // The overlay client closes the connection after a failed call and opens it again later.
    connection->client().close();
    EXPECT_FALSE(connection->client().isOpen());
    connection->client().open();
    EXPECT_TRUE(connection->host().ping());
}

TEST_F(HostConnectionTest, HostThatDropsTheConnectionGivesEndOfFileOnTheNextCall)
{
    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {"--drop-after", "1"});
    auto connection = connect(name);
    EXPECT_TRUE(connection->host().ping());
    host.waitForRecords(3); // connected, ping, disconnected
    EXPECT_TRUE(connection->client().isOpen()) << "the handle is still held until close";
    try {
        connection->host().ping();
        FAIL() << "a call on a dropped connection succeeded";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::END_OF_FILE, e.getType()) << e.what();
    }
    connection->client().close();
    connection->client().open();
    EXPECT_TRUE(connection->host().ping());
}

TEST_F(HostConnectionTest, WithoutAHostOnlyOpenFailsAndNothingIsLoggedForAClosedConnection)
{
    HostConnection connection(uniqueName("hudlink_absent_host_"), logger);
    EXPECT_FALSE(connection.client().isOpen());
    try {
        connection.client().open();
        FAIL() << "opened a pipe that does not exist";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::NOT_OPEN, e.getType());
        EXPECT_STREQ("Failed to open pipe, server is not running", e.what());
    }
    try {
        connection.host().ping();
        FAIL() << "a call on a closed pipe succeeded";
    } catch (const TTransportException& e) {
        EXPECT_STREQ("Pipe: msg = 'Pipe is not open', errorCode = 6", e.what());
    }
    connection.client().close();
    EXPECT_EQ((std::vector<std::wstring>{L"INFO Opening IPC client"}), leveledMessages());
}

TEST_F(HostConnectionTest, DestroyingAnOpenConnectionLogsItsClosing)
{
    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {});
    connect(name).reset();
    EXPECT_EQ((std::vector<std::wstring>{L"INFO Opening IPC client", L"INFO IPC client was successfully opened",
                                         L"WARN Closing ipc client"}),
              leveledMessages());
}

// The host side of the library's own pipe is Thrift's pipe client: both implementations agree.
class HostCallsTheLibrary : public Stub::OverlayClientIf {
public:
    bool showOverlay() override { return true; }
    bool hideOverlay() override { return false; }
    bool ping() override { return true; }
};

TEST_F(HostConnectionTest, HostCallsTheLibraryServiceAfterRegistration)
{
    const std::string clientPipe = uniqueName("hudlink_client_");
    Server server(clientPipe, std::make_shared<Stub::OverlayClientProcessor>(std::make_shared<HostCallsTheLibrary>()),
                  std::weak_ptr<ServerListener>(), true, nullptr, 3000, logger);
    server.start();

    const std::string name = uniqueName("hudlink_host_");
    HostProcess host(name, {"--call-client", "ping,showOverlay,hideOverlay"});
    auto connection = connect(name);
    Stub::HostInfo answer;
    connection->host().registerClient(answer, sampleClientInfo(clientPipe));

    const auto records = host.waitForRecords(5);
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ("client ping = 1", records[2]);
    EXPECT_EQ("client showOverlay = 1", records[3]);
    EXPECT_EQ("client hideOverlay = 0", records[4]);
}

} // namespace
} // namespace Overlay::Ipc
