#pragma once
// The client end of a named pipe as a Thrift transport: connects to the host's pipe.

#include "overlay_common/ipc/PipeBase.h"

#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <string>

namespace Overlay::Ipc {

class Pipe : public PipeBase, public apache::thrift::transport::TVirtualTransport<Pipe> {
public:
    // A closed pipe for the full path ("\\.\pipe\" + name); all time-outs 3000 ms.
    explicit Pipe(std::string path);

    void setConnectTimeout(std::uint32_t milliseconds) noexcept { connectTimeout_ = milliseconds; }

    bool isOpen() const override { return hasHandle(); }
    // Connects, retrying while every instance is busy until the connect time-out has passed.
    void open() override;
    void close() override;
    void flush() override {}

    // TVirtualTransport calls these on the most derived class: PipeBase's, not TTransport's.
    using PipeBase::read;
    using PipeBase::readAll;
    using PipeBase::write;
    std::uint32_t writeEnd() override { return PipeBase::writeEnd(); }

private:
    std::string path_;
    std::uint32_t connectTimeout_ = 3000;
};

} // namespace Overlay::Ipc
