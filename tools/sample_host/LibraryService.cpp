#include "tools/sample_host/LibraryService.h"

#include <thrift/protocol/TCompactProtocol.h>

namespace SampleHost {

LibraryService::LibraryService(const std::string& pipeName)
    : m_pipe(std::make_shared<apache::thrift::transport::TPipe>("\\\\.\\pipe\\" + pipeName))
    , m_client(std::make_shared<apache::thrift::protocol::TCompactProtocol>(m_pipe))
{
}

LibraryService::~LibraryService()
{
    m_pipe->close();
}

bool LibraryService::showOverlay()
{
    return opened().showOverlay();
}

bool LibraryService::hideOverlay()
{
    return opened().hideOverlay();
}

bool LibraryService::ping()
{
    return opened().ping();
}

Overlay::Ipc::Stub::OverlayClientClient& LibraryService::opened()
{
    if (!m_pipe->isOpen()) {
        m_pipe->open();
    }
    return m_client;
}

} // namespace SampleHost
