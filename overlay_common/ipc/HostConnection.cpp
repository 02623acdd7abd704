#include "overlay_common/ipc/HostConnection.h"

#include "overlay_common/ipc/stub/OverlayHost.h"

namespace Overlay::Ipc {

HostConnection::HostConnection(const std::string& pipeHostName, std::shared_ptr<Log::Logger> logger)
    : m_client(pipeHostName, std::move(logger)),
      m_host(std::make_unique<Stub::OverlayHostClient>(m_client.protocol(std::string())))
{
}

// The host service client goes first, then the client closes the pipe.
HostConnection::~HostConnection()
{
    m_host.reset();
}

} // namespace Overlay::Ipc
