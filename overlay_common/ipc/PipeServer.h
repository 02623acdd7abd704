#pragma once
// The server transport of the library's pipe: creates its instances and accepts the host.

#include "platform/atl/AtlEvent.h"

#include <thrift/transport/TServerTransport.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Overlay::Ipc {

class SecurityAttributes;

// Only `interrupt` may be called from another thread while `listen` or `acceptImpl` runs;
// `close` belongs to the thread that serves, or to the time after serving has ended.
class PipeServer : public apache::thrift::transport::TServerTransport {
public:
    // `securityAttributes` may be empty: the pipe then gets the system's default security.
    PipeServer(std::string path, bool singleInstance, std::shared_ptr<SecurityAttributes> securityAttributes,
               std::uint32_t clientTimeout);
    ~PipeServer() override;

    void listen() override;
    void interrupt() override;
    void interruptChildren() override {}
    THRIFT_SOCKET getSocketFD() override { return -1; }
    void close() override;

protected:
    std::shared_ptr<apache::thrift::transport::TTransport> acceptImpl() override;

private:
    SECURITY_ATTRIBUTES* securityAttributes() const noexcept;
    void createInstance(bool first);
    void closeInstance() noexcept;
    void connect();

    std::string path_;
    std::shared_ptr<SecurityAttributes> securityAttributes_;
    std::uint32_t clientTimeout_;
    bool singleInstance_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::shared_ptr<ATL::CEvent> interrupt_;
};

} // namespace Overlay::Ipc
