#pragma once
// The generic client end of a service on a named pipe: pipe, compact protocol and logger.

#include <memory>
#include <string>

namespace apache::thrift::protocol {
class TProtocol;
}
namespace apache::thrift::transport {
class TTransport;
}
namespace Log {
class Logger;
}

namespace Overlay::Ipc {

class Pipe;

class Client {
public:
    // Nothing is opened; an empty logger means the program logger.
    Client(const std::string& pipeName, std::shared_ptr<Log::Logger> logger);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    void open();
    void close() noexcept;
    bool isOpen() const;

    // The pipe, for its time-outs.
    Pipe& pipe() const noexcept { return *pipe_; }

    // With an empty name the compact protocol itself: messages carry the bare method name.
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol(const std::string& serviceName) const;

private:
    Pipe* pipe_;
    std::shared_ptr<apache::thrift::transport::TTransport> transport_;
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol_;
    std::shared_ptr<Log::Logger> logger_;
};

} // namespace Overlay::Ipc
