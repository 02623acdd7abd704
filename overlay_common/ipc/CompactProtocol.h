#pragma once

#include <cstdint>
#include <memory>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TTransport.h>

namespace Overlay::Ipc {

// Thrift's own size check multiplies in 32 bits and wraps on 64-bit Windows, so every compact
// protocol of the library refuses long strings and containers itself. These bounds are far above
// anything this IDL carries.
constexpr std::int32_t kCompactStringLimit = 64 * 1024;
constexpr std::int32_t kCompactContainerLimit = 4096;

inline std::shared_ptr<apache::thrift::protocol::TProtocol>
makeCompactProtocol(std::shared_ptr<apache::thrift::transport::TTransport> transport)
{
    return std::make_shared<apache::thrift::protocol::TCompactProtocol>(std::move(transport), kCompactStringLimit,
                                                                        kCompactContainerLimit);
}

inline std::shared_ptr<apache::thrift::protocol::TProtocolFactory> makeCompactProtocolFactory()
{
    return std::make_shared<apache::thrift::protocol::TCompactProtocolFactory>(kCompactStringLimit,
                                                                               kCompactContainerLimit);
}

} // namespace Overlay::Ipc
