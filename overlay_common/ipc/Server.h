#pragma once
// The library's own service server as the overlay client holds it.

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace apache::thrift {
class TProcessor;
}
namespace Log {
class Logger;
}

namespace Overlay::Ipc {

class SecurityAttributes;
class ServerImpl;
class ServerListener;

class Server {
public:
    // `pipeName` without "\\.\pipe\"; the connection's reply writes may take `clientTimeout` ms.
    Server(const std::string& pipeName, std::shared_ptr<apache::thrift::TProcessor> processor,
           std::weak_ptr<ServerListener> listener, bool singleInstance,
           std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout,
           std::shared_ptr<Log::Logger> logger);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Returns once the server listens; raises "Failed to start IPC server" when it cannot.
    void start();
    // The serve task's result: letting go of its last holder waits for the task to end.
    std::shared_future<void> stop();

private:
    std::shared_ptr<ServerImpl> impl_;
};

} // namespace Overlay::Ipc
