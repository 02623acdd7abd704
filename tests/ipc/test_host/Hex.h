#pragma once
// Bytes as lower-case hex digits, as the host program and its driver pass them over the pipe.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Overlay::Ipc::TestHost {
inline std::string toHex(const std::uint8_t* bytes, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}
} // namespace Overlay::Ipc::TestHost
