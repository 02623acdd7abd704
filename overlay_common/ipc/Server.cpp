#include "overlay_common/ipc/Server.h"

#include "overlay_common/ipc/ServerImpl.h"

namespace Overlay::Ipc {

Server::Server(const std::string& pipeName, std::shared_ptr<apache::thrift::TProcessor> processor,
               std::weak_ptr<ServerListener> listener, bool singleInstance,
               std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout,
               std::shared_ptr<Log::Logger> logger)
    : impl_(ServerImpl::create(pipeName, std::move(processor), std::move(listener), singleInstance,
                               std::move(securityAttributes), clientTimeout, std::move(logger)))
{
}

Server::~Server()
{
    impl_->stopAndWait();
    // The Thrift server holds the implementation as its event handler: break that cycle first.
    impl_->deleteServer();
    impl_.reset();
}

void Server::start()
{
    impl_->start();
}

std::shared_future<void> Server::stop()
{
    return impl_->stop();
}

} // namespace Overlay::Ipc
