// The server transport of the library's pipe: instances, accepting, interrupting.

#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipePath.h"
#include "overlay_common/ipc/PipeServer.h"
#include "tests/ipc/pipes/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

#include <chrono>
#include <future>
#include <thread>

namespace Overlay::Ipc {
namespace {

using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

using PipeTests::connectWhileAccepting;
using PipeTests::transfer;

TEST(PipeServer, SingleInstanceConnectionCloseDisconnectsAndTheInstanceServesTheNextClient)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), true, nullptr, 3000);
    server.listen();

    Pipe first(pipePath(name));
    first.open();
    auto connection = server.accept();
    connection->close();
    connection->close(); // the server's own close path repeats it
    EXPECT_FALSE(connection->isOpen());
    std::uint8_t byte = 0;
    EXPECT_THROW(first.read(&byte, 1), TTransportException) << "the first client was not disconnected";
    first.close();
    connection.reset();

    Pipe second(pipePath(name));
    auto next = connectWhileAccepting(server, second);
    EXPECT_EQ("ping", transfer(second, *next, "ping"));
}

TEST(PipeServer, DestroyingASingleInstanceConnectionOnlyDisconnects)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), true, nullptr, 3000);
    server.listen();
    {
        Pipe first(pipePath(name));
        first.open();
        server.accept(); // dropped at once, never closed by anyone
    }
    Pipe second(pipePath(name));
    auto next = connectWhileAccepting(server, second);
    EXPECT_EQ("ok", transfer(*next, second, "ok"));
}

TEST(PipeServer, MultipleInstancesServeOverlappingClients)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), false, nullptr, 3000);
    server.listen();
    Pipe first(pipePath(name));
    first.open();
    auto a = server.accept();
    Pipe second(pipePath(name));
    second.open();
    auto b = server.accept();
    EXPECT_EQ("2", transfer(second, *b, "2"));
    EXPECT_EQ("1", transfer(first, *a, "1"));
}

TEST(PipeServer, ListeningOnANameInUseFails)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer first(pipePath(name), true, nullptr, 3000);
    first.listen();
    PipeServer second(pipePath(name), true, nullptr, 3000);
    try {
        second.listen();
        FAIL() << "a second server listened on a name in use";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::NOT_OPEN, e.getType());
        const std::string text = e.what();
        const std::string prefix = "PipeServer: failed to create pipe, error = ";
        ASSERT_EQ(0u, text.rfind(prefix, 0)) << text;
        const std::string code = text.substr(prefix.size());
        EXPECT_TRUE(!code.empty() && code.find_first_not_of("0123456789") == std::string::npos)
            << "not a Windows code: " << text;
    }
}

TEST(PipeServer, ClientThatLeftBeforeTheWaitIsSkipped)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), true, nullptr, 3000);
    server.listen();
    {
        Pipe early(pipePath(name));
        early.open();
    }
    Pipe late(pipePath(name));
    auto connection = connectWhileAccepting(server, late);
    EXPECT_EQ("late", transfer(late, *connection, "late"));
}

TEST(PipeServer, InterruptBeforeAcceptRefusesAtOnceUntilTheNextListen)
{
    const std::string name = PipeTests::uniquePipeName();
    PipeServer server(pipePath(name), true, nullptr, 3000);
    server.listen();
    Pipe client(pipePath(name));
    client.open();
    server.interrupt();
    try {
        server.accept();
        FAIL() << "an interrupted server accepted";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::INTERRUPTED, e.getType());
        EXPECT_STREQ("PipeServer: interrupted", e.what());
    }
    server.listen();
    auto connection = server.accept();
    EXPECT_EQ("x", transfer(client, *connection, "x"));
}

TEST(PipeServer, InterruptFromAnotherThreadEndsAWaitingAccept)
{
    PipeServer server(pipePath(PipeTests::uniquePipeName()), true, nullptr, 3000);
    server.listen();
    auto accepted = std::async(std::launch::async, [&] { return server.accept(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.interrupt();
    ASSERT_EQ(std::future_status::ready, accepted.wait_for(std::chrono::seconds(3)));
    try {
        accepted.get();
        FAIL() << "the accept returned a connection";
    } catch (const TTransportException& e) {
        EXPECT_EQ(TTransportException::INTERRUPTED, e.getType());
    }
    server.close();
    server.close();
}

} // namespace
} // namespace Overlay::Ipc
