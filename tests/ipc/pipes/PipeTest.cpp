// The client end and the server end of a connection, over real named pipes.

#include "overlay_common/ipc/ConnectedPipeClient.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipePath.h"
#include "overlay_common/ipc/PipeServer.h"
#include "tests/ipc/pipes/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

#include <chrono>
#include <functional>
#include <thread>

namespace Overlay::Ipc {
namespace {

using apache::thrift::transport::TTransportException;
using Clock = std::chrono::steady_clock;

// Runs `operation` and returns the transport error it raises.
TTransportException transportError(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const TTransportException& e) {
        return e;
    }
    ADD_FAILURE() << "no transport error was raised";
    return TTransportException();
}

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A library pipe server with one connected client pipe.
struct Connection {
    explicit Connection(bool singleInstance = false)
        : name(PipeTests::uniquePipeName()), server(pipePath(name), singleInstance, nullptr, 3000),
          client(pipePath(name))
    {
        server.listen();
        client.open();
        connection = server.accept();
    }

    std::string name;
    PipeServer server;
    Pipe client;
    std::shared_ptr<apache::thrift::transport::TTransport> connection;
};

using PipeTests::receive;
using PipeTests::transfer;

TEST(Pipe, ReadAllOfNothingReturnsAtOnceEvenWhenClosed)
{
    Pipe pipe(pipePath(PipeTests::uniquePipeName()));
    std::uint8_t byte = 0;
    EXPECT_EQ(0u, pipe.readAll(&byte, 0));
}

TEST(Pipe, MessagesTravelBothWaysAsWholes)
{
    Connection c;
    EXPECT_EQ("hello host", transfer(c.client, *c.connection, "hello host"));
    EXPECT_EQ("reply", transfer(*c.connection, c.client, "reply"));
}

TEST(Pipe, WriteEndSendsTheGatheredBytesAndReportsTheirCount)
{
    Connection c;
    auto sent = std::async(std::launch::async, [&] {
        c.client.write(reinterpret_cast<const std::uint8_t*>("ab"), 2);
        c.client.write(reinterpret_cast<const std::uint8_t*>("cde"), 3);
        return c.client.writeEnd();
    });
    EXPECT_EQ("abcde", receive(*c.connection, 5));
    EXPECT_EQ(5u, sent.get());
}

TEST(Pipe, PeerThatClosesWhileAReplyIsAwaitedGivesEndOfFile)
{
    Connection c;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.connection->close();
    });
    const auto error = transportError([&] { receive(c.client, 4); });
    closer.join();
    EXPECT_EQ(TTransportException::END_OF_FILE, error.getType());
    EXPECT_STREQ("Pipe: msg = 'The other end of the pipe has been closed or disconnected', "
                 "errorCode = 109",
                 error.what());
}

TEST(Pipe, ReadTimeOutCancelsTheReadAndKeepsThePipeUsable)
{
    Connection c;
    c.client.setReadTimeout(200);
    const auto start = Clock::now();
    const auto error = transportError([&] { receive(c.client, 4); });
    EXPECT_GE(millisecondsSince(start), 190);
    EXPECT_EQ(TTransportException::TIMED_OUT, error.getType());
    EXPECT_STREQ("Pipe: msg = 'Wait timed out', errorCode = 258", error.what());
    // Longer than the 4,096 bytes of read-ahead that the timed-out read waited to fill: had it not
    // been cancelled, it would take the message's start and the next read only the rest.
    std::string late;
    for (int i = 0; late.size() < 5000; ++i)
        late += std::to_string(i) + ' ';
    auto sent = std::async(std::launch::async, [&] { PipeTests::send(*c.connection, late); });
    // Read by read, stopping at the first that differs, so that stolen bytes show as the wrong
    // ones rather than as a time-out waiting for the rest.
    std::string received;
    while (received.size() < late.size() && late.compare(0, received.size(), received) == 0) {
        std::string chunk(late.size() - received.size(), '\0');
        chunk.resize(
            c.client.read(reinterpret_cast<std::uint8_t*>(chunk.data()), static_cast<std::uint32_t>(chunk.size())));
        if (chunk.empty())
            break;
        received += chunk;
    }
    sent.get();
    EXPECT_TRUE(received == late) << "read " << received.size() << " bytes from \"" << received.substr(0, 20)
                                  << "\" of the " << late.size() << " from \"" << late.substr(0, 20) << '"';
}

TEST(Pipe, ReadTimeOutAfterEarlierRepliesHandsOutNoStaleBytes)
{
    Connection c;
    EXPECT_EQ("first", transfer(*c.connection, c.client, "first"));
    c.client.setReadTimeout(200);
    const auto error = transportError([&] { receive(c.client, 5); });
    EXPECT_EQ(TTransportException::TIMED_OUT, error.getType());
    // The timed-out read must not bring back what an earlier read already handed out.
    EXPECT_EQ("fresh", transfer(*c.connection, c.client, "fresh"));
}

TEST(Pipe, ConnectingWithoutServerFailsAtOnce)
{
    Pipe pipe(pipePath(PipeTests::uniquePipeName()));
    pipe.setConnectTimeout(2000);
    const auto start = Clock::now();
    const auto error = transportError([&] { pipe.open(); });
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_EQ(TTransportException::NOT_OPEN, error.getType());
    EXPECT_STREQ("Failed to open pipe, server is not running", error.what());
    EXPECT_FALSE(pipe.isOpen());
}

TEST(Pipe, ConnectingToABusyServerRetriesForTheConnectTimeOut)
{
    Connection c(true);
    EXPECT_EQ("held", transfer(c.client, *c.connection, "held"));
    Pipe second(pipePath(c.name));
    second.setConnectTimeout(300);
    const auto start = Clock::now();
    const auto error = transportError([&] { second.open(); });
    EXPECT_GE(millisecondsSince(start), 290);
    EXPECT_EQ(TTransportException::NOT_OPEN, error.getType());
    EXPECT_STREQ("Failed to open pipe, pipe server is busy", error.what());
}

TEST(Pipe, EveryOperationOnAClosedPipeIsNotOpen)
{
    const std::function<void(Pipe&)> operations[] = {
        [](Pipe& p) {
            std::uint8_t b;
            p.read(&b, 1);
        },
        [](Pipe& p) {
            std::uint8_t b;
            p.readAll(&b, 1);
        },
        [](Pipe& p) {
            p.write(reinterpret_cast<const std::uint8_t*>("x"), 1);
            p.writeEnd();
        },
    };
    for (const auto& operation : operations) {
        Pipe pipe(pipePath(PipeTests::uniquePipeName()));
        const auto error = transportError([&] { operation(pipe); });
        EXPECT_EQ(TTransportException::NOT_OPEN, error.getType());
        EXPECT_STREQ("Pipe: msg = 'Pipe is not open', errorCode = 6", error.what());
    }
}

TEST(Pipe, FailedWriteEndLeavesTheBufferEmpty)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), false, nullptr, 3000);
    server.listen();
    Pipe client(pipePath(name));
    client.write(reinterpret_cast<const std::uint8_t*>("stale"), 5);
    EXPECT_THROW(client.writeEnd(), TTransportException);

    client.open();
    auto connection = server.accept();
    // Only the new message arrives: nothing of the failed one was kept.
    EXPECT_EQ("new!", transfer(client, *connection, "new!"));
}

TEST(Pipe, BytesThatArriveTogetherAreHandedOutAcrossReadsInOrder)
{
    Connection c;
    auto sent = std::async(std::launch::async, [&] { PipeTests::send(*c.connection, "abcdef"); });
    EXPECT_EQ("ab", receive(c.client, 2));
    EXPECT_EQ("cdef", receive(c.client, 4));
    sent.get();
}

TEST(Pipe, ClientCanReopenAfterCloseAndGetsNothingOfTheOldConnection)
{
    Connection c;
    auto sent = std::async(std::launch::async, [&] { PipeTests::send(*c.connection, "old"); });
    EXPECT_EQ("o", receive(c.client, 1));
    sent.get();
    c.client.close();
    c.client.close();
    EXPECT_FALSE(c.client.isOpen());
    c.client.open();
    auto second = c.server.accept();
    EXPECT_EQ("again", transfer(c.client, *second, "again"));
}

TEST(ConnectedPipeClient, RefusesAnInvalidHandle)
{
    auto interrupt = std::make_shared<ATL::CEvent>();
    interrupt->Create(nullptr, TRUE, FALSE, nullptr);
    const auto error =
        transportError([&] { ConnectedPipeClient client(INVALID_HANDLE_VALUE, interrupt, false, 3000); });
    EXPECT_EQ(TTransportException::NOT_OPEN, error.getType());
    EXPECT_STREQ("PipeServer: msg = 'Pipe is not open', errorCode = 6", error.what());
}

TEST(ConnectedPipeClient, ReplyWriteEndsAfterTheServersClientTimeOut)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), true, nullptr, 200);
    server.listen();
    Pipe client(pipePath(name));
    client.open();
    auto connection = server.accept();
    // The client never reads, so the reply cannot be taken.
    const std::string reply(64 * 1024, 'r');
    connection->write(reinterpret_cast<const std::uint8_t*>(reply.data()), static_cast<std::uint32_t>(reply.size()));
    const auto start = Clock::now();
    const auto error = transportError([&] { connection->writeEnd(); });
    const auto elapsed = millisecondsSince(start);
    EXPECT_GE(elapsed, 190);
    EXPECT_LT(elapsed, 2500) << "the server's 200 ms did not reach the connection";
    EXPECT_EQ(TTransportException::TIMED_OUT, error.getType());
    EXPECT_STREQ("PipeServer: msg = 'Wait timed out', errorCode = 258", error.what());
}

TEST(ConnectedPipeClient, InterruptEndsAPendingReadAfterCancellingIt)
{
    Connection c;
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.server.interrupt();
    });
    const auto error = transportError([&] { receive(*c.connection, 4); });
    interrupter.join();
    EXPECT_EQ(TTransportException::INTERRUPTED, error.getType());
    EXPECT_STREQ("PipeServer: interrupted", error.what());
    EXPECT_TRUE(c.connection->isOpen());
}

} // namespace
} // namespace Overlay::Ipc
