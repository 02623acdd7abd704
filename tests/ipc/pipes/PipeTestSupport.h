#pragma once
// Helpers of the pipe tests. The library's pipe has no buffer of its own, so a write completes
// only once the other end reads: every transfer writes on a second thread.

#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipeServer.h"

#include <thrift/transport/TTransport.h>

#include <windows.h>

#include <atomic>
#include <future>
#include <string>

namespace Overlay::Ipc::PipeTests {

// A pipe name no other test (of this or another process) uses.
inline std::string uniquePipeName()
{
    static std::atomic<int> counter{0};
    return "hudlink_pipe_test_" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

inline void send(apache::thrift::transport::TTransport& transport, const std::string& text)
{
    transport.write(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    transport.writeEnd();
}

inline std::string receive(apache::thrift::transport::TTransport& transport, std::uint32_t length)
{
    std::string text(length, '\0');
    transport.readAll(reinterpret_cast<std::uint8_t*>(text.data()), length);
    return text;
}

// Sends `text` from one end and returns what the other end read of the same length.
inline std::string transfer(apache::thrift::transport::TTransport& from, apache::thrift::transport::TTransport& to,
                            const std::string& text)
{
    auto sent = std::async(std::launch::async, [&] { send(from, text); });
    std::string received = receive(to, static_cast<std::uint32_t>(text.size()));
    sent.get();
    return received;
}

// Opens `client` while `server` waits for it, as a host does.
inline std::shared_ptr<apache::thrift::transport::TTransport> connectWhileAccepting(PipeServer& server, Pipe& client)
{
    auto accepted = std::async(std::launch::async, [&] { return server.accept(); });
    client.setConnectTimeout(3000);
    client.open();
    return accepted.get();
}

} // namespace Overlay::Ipc::PipeTests
