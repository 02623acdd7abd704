#pragma once

#include <cstdint>

namespace Overlay {

// Raises the system error of the Windows code with the message.
void throwSystemError(const char* message, std::uint32_t code);

} // namespace Overlay
