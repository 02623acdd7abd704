#include "overlay_common/ipc/ServerImpl.h"

#include "log/Log.h"
#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/PipePath.h"
#include "overlay_common/ipc/PipeServer.h"
#include "overlay_common/ipc/ServerListener.h"

#include <thrift/server/TSimpleServer.h>
#include <thrift/transport/TTransportException.h>

#include <stdexcept>

namespace Overlay::Ipc {

using apache::thrift::transport::TTransportException;

std::shared_ptr<ServerImpl> ServerImpl::create(const std::string& pipeName,
                                               std::shared_ptr<apache::thrift::TProcessor> processor,
                                               std::weak_ptr<ServerListener> listener, bool singleInstance,
                                               std::shared_ptr<SecurityAttributes> securityAttributes,
                                               std::uint32_t clientTimeout, std::shared_ptr<Log::Logger> logger)
{
    std::shared_ptr<ServerImpl> server(new ServerImpl(pipeName, std::move(processor), std::move(listener),
                                                      singleInstance, std::move(securityAttributes), clientTimeout,
                                                      std::move(logger)));
    server->server_->setServerEventHandler(server);
    return server;
}

ServerImpl::ServerImpl(const std::string& pipeName, std::shared_ptr<apache::thrift::TProcessor> processor,
                       std::weak_ptr<ServerListener> listener, bool singleInstance,
                       std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout,
                       std::shared_ptr<Log::Logger> logger)
    : pipeServer_(std::make_shared<PipeServer>(pipePath(pipeName), singleInstance, std::move(securityAttributes),
                                               clientTimeout)),
      server_(std::make_unique<apache::thrift::server::TSimpleServer>(
          std::move(processor), pipeServer_, std::make_shared<apache::thrift::transport::TTransportFactory>(),
          makeCompactProtocolFactory())),
      listener_(std::move(listener)), logger_(logger ? std::move(logger) : getLogger())
{
}

ServerImpl::~ServerImpl()
{
    stopAndWait();
}

void ServerImpl::start()
{
    if (!server_) {
        throw std::logic_error("server_ is null");
    }
    if (serveTask_.valid() && serveTask_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    // Each serve task owns its flag and sets it on every way out, so this wait always ends.
    auto started = std::make_shared<std::promise<bool>>();
    auto startedResult = started->get_future();
    {
        std::lock_guard<std::mutex> lock(startedMutex_);
        started_ = started;
    }
    serveTask_ = std::async(std::launch::async, [this, started] { serve(started); }).share();
    if (!startedResult.get()) {
        throw TTransportException(TTransportException::UNKNOWN, "Failed to start IPC server");
    }
}

void ServerImpl::serve(const Started& started) noexcept
{
    try {
        LOG_TO(logger_, Log::Level::Info, L"Starting IPC server...");
        server_->serve();
        LOG_TO(logger_, Log::Level::Info, L"IPC server was successfully stopped");
    } catch (const std::exception& e) {
        LOG_TO(logger_, Log::Level::Error, Log::formatUtf8(L"Stop IPC server: %1", std::string(e.what())));
    } catch (...) {
        LOG_TO(logger_, Log::Level::Error, L"Stop IPC server: unknown exception");
    }
    setStarted(started, false);
}

void ServerImpl::setStarted(const Started& started, bool value) noexcept
{
    try {
        started->set_value(value);
    } catch (const std::future_error&) {
        // Already set: a failure after a successful start is only logged.
    }
}

std::shared_future<void> ServerImpl::stop()
{
    if (server_) {
        server_->stop();
    }
    if (!serveTask_.valid()) {
        std::promise<void> ready;
        ready.set_value();
        return ready.get_future().share();
    }
    return std::move(serveTask_);
}

void ServerImpl::stopAndWait()
{
    stop().wait();
}

void ServerImpl::deleteServer() noexcept
{
    server_.reset();
}

void ServerImpl::preServe()
{
    LOG_TO(logger_, Log::Level::Info, L"Ipc server was successfully started");
    Started started;
    {
        std::lock_guard<std::mutex> lock(startedMutex_);
        started = started_;
    }
    if (started) {
        setStarted(started, true);
    }
}

void* ServerImpl::createContext(std::shared_ptr<apache::thrift::protocol::TProtocol>,
                                std::shared_ptr<apache::thrift::protocol::TProtocol>)
{
    if (auto listener = listener_.lock()) {
        listener->onClientConnected();
    }
    return nullptr;
}

void ServerImpl::deleteContext(void*, std::shared_ptr<apache::thrift::protocol::TProtocol>,
                               std::shared_ptr<apache::thrift::protocol::TProtocol>)
{
    if (auto listener = listener_.lock()) {
        listener->onClientDisconnected();
    }
}

void ServerImpl::processContext(void*, std::shared_ptr<apache::thrift::transport::TTransport>) {}

} // namespace Overlay::Ipc
