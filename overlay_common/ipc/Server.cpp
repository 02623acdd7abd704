#include "overlay_common/ipc/Server.h"

#include "overlay_common/ipc/ServerImpl.h"

namespace Overlay::Ipc {

Server::Server(const std::string& pipeName, std::shared_ptr<apache::thrift::TProcessor> processor,
    std::weak_ptr<ServerListener> listener, bool singleInstance,
    std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout,
    std::shared_ptr<Log::Logger> logger)
    : m_impl(ServerImpl::create(pipeName, std::move(processor), std::move(listener), singleInstance,
          std::move(securityAttributes), clientTimeout, std::move(logger)))
{
}

Server::~Server()
{
    m_impl->stopAndWait();
    // The Thrift server holds the implementation as its event handler: break that cycle first.
    m_impl->deleteServer();
    m_impl.reset();
}

void Server::start()
{
    m_impl->start();
}

std::shared_future<void> Server::stop()
{
    return m_impl->stop();
}

} // namespace Overlay::Ipc
