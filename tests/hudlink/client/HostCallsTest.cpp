// The overlay client's calls to the host, against the sample host in a second process: the
// registration and its ClientInfo, the ping-or-register of prepare, the show requests, and the
// failures that close the connection.

#include "hudlink/impl/HostCalls.h"

#include "overlay_common/ipc/Pipe.h"
#include "tests/e2e/harness/HostProcess.h"
#include "tests/ipc/server/ServerTestSupport.h"
#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

namespace Overlay {
namespace {

using EndToEnd::HostProcess;
using Ipc::ServerTests::recordOf;
using Ipc::ServerTests::uniqueName;
using OverlayClientApi::Result;

class HostCallsTest : public testing::Test {
protected:
    void SetUp() override { LogCapture::instance().clear(); }

    // A host connection as the overlay client makes it: nothing opened, the call time-outs set.
    void makeConnection(const std::string& pipeHostName)
    {
        connection = std::make_unique<Ipc::HostConnection>(pipeHostName);
        Ipc::Pipe& pipe = connection->client().pipe();
        pipe.setConnectTimeout(HostCalls::callTimeoutMs);
        pipe.setReadTimeout(HostCalls::callTimeoutMs);
        pipe.setWriteTimeout(HostCalls::callTimeoutMs);
    }

    void startHost(const std::vector<std::string>& options)
    {
        const std::string name = uniqueName("hudlink_calls_host_");
        host = std::make_unique<HostProcess>(name, options);
        makeConnection(name);
    }

    // "<level> <message>" of every line logged so far, except the pipe client's own.
    std::vector<std::wstring> lines()
    {
        std::vector<std::wstring> result;
        for (const auto& record : LogCapture::instance().records()) {
            if (record.message.find(L"IPC client") == std::wstring::npos && record.message != L"Closing ipc client")
                result.push_back(Log::levelName(record.level) + L" " + record.message);
        }
        return result;
    }

    const Ipc::Stub::ClientInfo info =
        HostCalls::makeClientInfo(-0x123456789ABCDEFLL, "fedcba9876543210fedcba9876543210",
                                  "0123456789abcdef0123456789abcdef", RectI{-10, 20, 1930, 1100});
    std::unique_ptr<HostProcess> host;
    std::unique_ptr<Ipc::HostConnection> connection;
};

TEST_F(HostCallsTest, ClientInfoCarriesTheApplicationPipeBlockAndBounds)
{
    EXPECT_EQ(-0x123456789ABCDEFLL, info.id);
    EXPECT_EQ("26.00.02.1046", info.version);
    EXPECT_EQ("fedcba9876543210fedcba9876543210", info.pipeName);
    EXPECT_EQ("0123456789abcdef0123456789abcdef", info.shmemName);
    EXPECT_EQ(-10, info.scurfaceBounds.left);
    EXPECT_EQ(20, info.scurfaceBounds.top);
    EXPECT_EQ(1930, info.scurfaceBounds.right);
    EXPECT_EQ(1100, info.scurfaceBounds.bottom);
}

TEST_F(HostCallsTest, FirstPrepareRegistersAndTheNextOnlyPings)
{
    startHost({"--host-id", "77", "--host-version", "host 2.5"});
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info));
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info));
    const std::vector<std::string> expected = {"connected", recordOf("registerClient", info), "ping"};
    EXPECT_EQ(expected, host->waitForRecords(expected.size()));
    EXPECT_EQ(
        (std::vector<std::wstring>{L"INFO Register client...",
                                   L"INFO Client was successfully registered: HostId = 77, HostVersion = host 2.5"}),
        lines());
}

TEST_F(HostCallsTest, WithoutAHostPrepareAndShowRequestReturn4AndLogTheOpenFailure)
{
    makeConnection(uniqueName("hudlink_absent_host_"));
    EXPECT_EQ(Result::HostUnreachable, HostCalls::prepare(*connection, info));
    EXPECT_EQ(Result::HostUnreachable, HostCalls::requestShowOverlay(*connection, info, nullptr));
    EXPECT_FALSE(connection->client().isOpen());
    EXPECT_EQ((std::vector<std::wstring>(2, L"ERROR Failed to open pipe, server is not running")), lines());
}

TEST_F(HostCallsTest, RefusedRegistrationReturns11ClosesAndTheNextPrepareRegistersAgain)
{
    startHost({"--register-result", "0"});
    EXPECT_EQ(Result::OtherError, HostCalls::prepare(*connection, info));
    EXPECT_FALSE(connection->client().isOpen());
    EXPECT_EQ(Result::OtherError, HostCalls::prepare(*connection, info));
    EXPECT_EQ((std::vector<std::string>{"connected", recordOf("registerClient", info), "disconnected", "connected",
                                        recordOf("registerClient", info), "disconnected"}),
              host->waitForRecords(6));
    EXPECT_EQ(L"ERROR Failed to register client", lines().at(1));
}

TEST_F(HostCallsTest, ConnectionTheHostDroppedIsRegisteredAgainWithoutLoggingThePing)
{
    startHost({"--drop-after", "2"});
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info)); // registers: call 1
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info)); // pings: call 2, then dropped
    ASSERT_TRUE(host->waitForRecord("disconnected"));
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info)); // the ping fails: registers again
    const std::vector<std::string> expected = {"connected", recordOf("registerClient", info), "ping", "disconnected",
                                               "connected", recordOf("registerClient", info)};
    EXPECT_EQ(expected, host->waitForRecords(expected.size()));
    for (const auto& line : lines())
        EXPECT_EQ(std::wstring::npos, line.find(L"Failed to send")) << std::string(line.begin(), line.end());
}

TEST_F(HostCallsTest, SendOnAClosedConnectionFailsSilentlyAndAFailedCallClosesAndWarns)
{
    startHost({"--drop-after", "1"});
    EXPECT_FALSE(HostCalls::send(*connection, "onOverlayShown", &Ipc::Stub::OverlayHostClient::onOverlayShown));
    EXPECT_TRUE(lines().empty()) << "nothing is logged for a closed connection";

    connection->client().open();
    EXPECT_TRUE(HostCalls::send(*connection, "onClientStopped", &Ipc::Stub::OverlayHostClient::onClientStopped, 1));
    ASSERT_TRUE(host->waitForRecord("disconnected"));
    Ipc::Stub::KeyEvent key;
    key.__set_windowsKeyCode(65);
    EXPECT_FALSE(HostCalls::send(*connection, "KeyEvent", &Ipc::Stub::OverlayHostClient::onKeyEvent, key));
    EXPECT_FALSE(connection->client().isOpen());
    const auto logged = lines();
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(0u, logged[0].rfind(L"WARN Failed to send KeyEvent: Pipe: msg = '", 0))
        << std::string(logged[0].begin(), logged[0].end());
    EXPECT_EQ((std::vector<std::string>{"connected", "onClientStopped 1", "disconnected"}), host->records());
}

TEST_F(HostCallsTest, ShowRequestsCarryTheTestBlockExactly)
{
    startHost({});
    const TestParams params{0xDEADBEEF, {0.375, 0.8125}, -0x11223344, 7};
    EXPECT_EQ(Result::Success, HostCalls::requestShowOverlay(*connection, info, nullptr));
    EXPECT_EQ(Result::Success, HostCalls::requestShowOverlay(*connection, info, &params));

    Ipc::Stub::TestOverlayInfo expected;
    expected.relativeSize.__set_width(0.375);
    expected.relativeSize.__set_height(0.8125);
    expected.__set_color(-0x11223344);
    expected.__set_useCef(true);
    EXPECT_EQ((std::vector<std::string>{"connected", recordOf("registerClient", info), "requestShowOverlay", "ping",
                                        recordOf("requestShowTestOverlay", expected)}),
              host->waitForRecords(5));
}

TEST_F(HostCallsTest, RegistrationMayTakeTenSecondsButLaterCallsOnlyFive)
{
    // The first two replies come 5.5 s late: the registration's, then the ping's.
    startHost({"--reply-delay", "5500", "--delayed-replies", "2"});
    EXPECT_EQ(Result::Success, HostCalls::prepare(*connection, info));
    EXPECT_FALSE(HostCalls::send(*connection, "ping", &Ipc::Stub::OverlayHostClient::ping));
    const auto logged = lines();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(L"WARN Failed to send ping: Pipe: msg = 'Wait timed out', errorCode = 258", logged.back());
}

} // namespace
} // namespace Overlay
