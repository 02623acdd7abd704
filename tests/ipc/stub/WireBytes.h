#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <thrift/protocol/TProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "overlay_common/ipc/CompactProtocol.h"

namespace WireBytes {

// "82 21 00" -> the three bytes.
inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

inline std::string toHex(const std::string& bytes)
{
    std::string hex;
    char digits[4];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, hex.empty() ? "%02x" : " %02x", byte);
        hex += digits;
    }
    return hex;
}

inline std::shared_ptr<apache::thrift::transport::TMemoryBuffer> bufferOf(const std::string& bytes)
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    buffer->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    return buffer;
}

// The compact bytes that `write` produces on a fresh protocol.
template <typename Write>
std::string compact(Write write)
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    auto protocol = Overlay::Ipc::makeCompactProtocol(buffer);
    write(*protocol);
    return buffer->getBufferAsString();
}

// Reads `value` from `bytes` and checks that every byte was consumed.
template <typename Struct>
std::uint32_t readAll(Struct& value, const std::string& bytes, bool& consumedAll)
{
    auto buffer = bufferOf(bytes);
    auto protocol = Overlay::Ipc::makeCompactProtocol(buffer);
    const std::uint32_t read = value.read(protocol.get());
    consumedAll = buffer->available_read() == 0;
    return read;
}

} // namespace WireBytes
