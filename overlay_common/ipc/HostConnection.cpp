#include "overlay_common/ipc/HostConnection.h"

#include "overlay_common/ipc/stub/OverlayHost.h"

namespace Overlay::Ipc {

HostConnection::HostConnection(const std::string& pipeHostName, std::shared_ptr<Log::Logger> logger)
    : client_(pipeHostName, std::move(logger)),
      host_(std::make_unique<Stub::OverlayHostClient>(client_.protocol(std::string())))
{
}

// The host service client goes first, then the client closes the pipe.
HostConnection::~HostConnection()
{
    host_.reset();
}

} // namespace Overlay::Ipc
