#pragma once
// The library's service on its own pipe: pipe server, Thrift server and the serve task.

#include <thrift/server/TServer.h>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace apache::thrift {
class TProcessor;
}
namespace apache::thrift::server {
class TSimpleServer;
}
namespace Log {
class Logger;
}

namespace Overlay::Ipc {

class PipeServer;
class SecurityAttributes;
class ServerListener;

class ServerImpl : public apache::thrift::server::TServerEventHandler, public std::enable_shared_from_this<ServerImpl> {
public:
    static std::shared_ptr<ServerImpl> create(const std::string& pipeName,
                                              std::shared_ptr<apache::thrift::TProcessor> processor,
                                              std::weak_ptr<ServerListener> listener, bool singleInstance,
                                              std::shared_ptr<SecurityAttributes> securityAttributes,
                                              std::uint32_t clientTimeout, std::shared_ptr<Log::Logger> logger);
    ~ServerImpl() override;

    // Returns once the server listens; raises when it cannot.
    void start();
    // Asks the server to stop and hands out the serve task's result; its last holder waits
    // for the task to end.
    std::shared_future<void> stop();
    void stopAndWait();
    // Drops the Thrift server, and with it its reference to this event handler.
    void deleteServer() noexcept;

    void preServe() override;
    void* createContext(std::shared_ptr<apache::thrift::protocol::TProtocol> input,
                        std::shared_ptr<apache::thrift::protocol::TProtocol> output) override;
    void deleteContext(void* context, std::shared_ptr<apache::thrift::protocol::TProtocol> input,
                       std::shared_ptr<apache::thrift::protocol::TProtocol> output) override;
    void processContext(void* context, std::shared_ptr<apache::thrift::transport::TTransport> transport) override;

private:
    using Started = std::shared_ptr<std::promise<bool>>;

    ServerImpl(const std::string& pipeName, std::shared_ptr<apache::thrift::TProcessor> processor,
               std::weak_ptr<ServerListener> listener, bool singleInstance,
               std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout,
               std::shared_ptr<Log::Logger> logger);

    void serve(const Started& started) noexcept;
    static void setStarted(const Started& started, bool value) noexcept;

    std::shared_ptr<PipeServer> pipeServer_;
    std::unique_ptr<apache::thrift::server::TSimpleServer> server_;
    std::weak_ptr<ServerListener> listener_;
    std::shared_future<void> serveTask_;
    Started started_;
    std::mutex startedMutex_;
    std::shared_ptr<Log::Logger> logger_;
};

} // namespace Overlay::Ipc
