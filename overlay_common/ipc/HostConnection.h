#pragma once
// The library's one connection to the host's service: a pipe client and the host service client.

#include "overlay_common/ipc/Client.h"

#include <memory>
#include <string>

namespace Overlay::Ipc::Stub {
class OverlayHostClient;
}

namespace Overlay::Ipc {

class HostConnection {
public:
    // `pipeHostName` is the host's pipe name without "\\.\pipe\" (the start-up parameter);
    // an empty logger means the program logger. Nothing is opened.
    explicit HostConnection(const std::string& pipeHostName, std::shared_ptr<Log::Logger> logger = nullptr);
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;
    ~HostConnection();

    Client& client() noexcept { return client_; }
    Stub::OverlayHostClient& host() noexcept { return *host_; }

private:
    Client client_;
    std::unique_ptr<Stub::OverlayHostClient> host_;
};

} // namespace Overlay::Ipc
