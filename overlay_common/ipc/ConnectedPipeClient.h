#pragma once
// The server end of one accepted connection on the library's pipe, as a Thrift transport.

#include "overlay_common/ipc/PipeBase.h"

#include "platform/atl/AtlEvent.h"

#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>

namespace Overlay::Ipc {

class ConnectedPipeClient : public PipeBase, public apache::thrift::transport::TVirtualTransport<ConnectedPipeClient> {
public:
    // Takes a connected instance; with `singleInstance` the server keeps owning the handle and
    // the connection only disconnects it. Reads wait without limit, writes up to `writeTimeout`.
    ConnectedPipeClient(HANDLE pipe, std::shared_ptr<ATL::CEvent> interruptEvent, bool singleInstance,
                        std::uint32_t writeTimeout);
    ~ConnectedPipeClient() override;

    bool isOpen() const override { return hasHandle(); }
    void open() override {}
    // Cancels what is pending, then disconnects (single instance) or closes. Repeatable.
    void close() override;
    void flush() override {}

    // TVirtualTransport calls these on the most derived class: PipeBase's, not TTransport's.
    using PipeBase::read;
    using PipeBase::readAll;
    using PipeBase::write;
    std::uint32_t writeEnd() override { return PipeBase::writeEnd(); }

protected:
    std::uint32_t waitResult(DWORD error, OverlappedEvent& record, DWORD timeout) override;

private:
    std::shared_ptr<ATL::CEvent> interrupt_;
    bool singleInstance_;
};

} // namespace Overlay::Ipc
