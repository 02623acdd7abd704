#include "overlay_common/ipc/Client.h"

#include "log/Log.h"
#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipePath.h"

#include <thrift/protocol/TMultiplexedProtocol.h>

namespace Overlay::Ipc {

namespace {

std::shared_ptr<Pipe> makePipe(const std::string& pipeName)
{
    return std::make_shared<Pipe>(pipePath(pipeName));
}

} // namespace

Client::Client(const std::string& pipeName, std::shared_ptr<Log::Logger> logger)
{
    auto pipe = makePipe(pipeName);
    pipe_ = pipe.get();
    transport_ = std::move(pipe);
    protocol_ = makeCompactProtocol(transport_);
    logger_ = logger ? std::move(logger) : getLogger();
}

Client::~Client()
{
    close();
}

void Client::open()
{
    if (transport_->isOpen()) {
        return;
    }
    LOG_TO(logger_, Log::Level::Info, L"Opening IPC client");
    transport_->open();
    LOG_TO(logger_, Log::Level::Info, L"IPC client was successfully opened");
}

void Client::close() noexcept
{
    if (!transport_->isOpen()) {
        return;
    }
    try {
        transport_->flush();
    } catch (const std::exception& e) {
        LOG_TO(logger_, Log::Level::Warn, L"Failed to flush IPC client: %1", std::string(e.what()));
    }
    LOG_TO(logger_, Log::Level::Warn, L"Closing ipc client");
    try {
        transport_->close();
    } catch (const std::exception& e) {
        LOG_TO(logger_, Log::Level::Error, L"Failed to close IPC client: %1", std::string(e.what()));
    }
}

bool Client::isOpen() const
{
    return transport_->isOpen();
}

std::shared_ptr<apache::thrift::protocol::TProtocol> Client::protocol(const std::string& serviceName) const
{
    if (serviceName.empty()) {
        return protocol_;
    }
    return std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(protocol_, serviceName);
}

} // namespace Overlay::Ipc
