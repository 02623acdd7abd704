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
    m_pipe = pipe.get();
    m_transport = std::move(pipe);
    m_protocol = makeCompactProtocol(m_transport);
    m_logger = logger ? std::move(logger) : getLogger();
}

Client::~Client()
{
    close();
}

void Client::open()
{
    if (m_transport->isOpen()) {
        return;
    }
    LOG_TO(m_logger, Log::Level::Info, L"Opening IPC client");
    m_transport->open();
    LOG_TO(m_logger, Log::Level::Info, L"IPC client was successfully opened");
}

void Client::close() noexcept
{
    if (!m_transport->isOpen()) {
        return;
    }
    try {
        m_transport->flush();
    } catch (const std::exception& e) {
        LOG_TO(m_logger, Log::Level::Warn, L"Failed to flush IPC client: %1", std::string(e.what()));
    }
    LOG_TO(m_logger, Log::Level::Warn, L"Closing ipc client");
    try {
        m_transport->close();
    } catch (const std::exception& e) {
        LOG_TO(m_logger, Log::Level::Error, L"Failed to close IPC client: %1", std::string(e.what()));
    }
}

bool Client::isOpen() const
{
    return m_transport->isOpen();
}

std::shared_ptr<apache::thrift::protocol::TProtocol> Client::protocol(
    const std::string& serviceName) const
{
    if (serviceName.empty()) {
        return m_protocol;
    }
    return std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(m_protocol, serviceName);
}

} // namespace Overlay::Ipc
