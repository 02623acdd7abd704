#include "tools/sample_host/LibraryService.h"

#include <thrift/protocol/TCompactProtocol.h>

namespace SampleHost {

LibraryService::LibraryService(const std::string& pipeName)
    : pipe_(std::make_shared<apache::thrift::transport::TPipe>("\\\\.\\pipe\\" + pipeName)),
      client_(std::make_shared<apache::thrift::protocol::TCompactProtocol>(pipe_))
{
}

LibraryService::~LibraryService()
{
    pipe_->close();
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
    if (!pipe_->isOpen()) {
        pipe_->open();
    }
    return client_;
}

} // namespace SampleHost
