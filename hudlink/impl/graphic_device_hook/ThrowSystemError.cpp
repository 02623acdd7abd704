#include "hudlink/impl/graphic_device_hook/ThrowSystemError.h"

#include "err/MakeSystemError.h"

namespace Overlay {

void throwSystemError(const char* message, std::uint32_t code)
{
    Err::makeSystemError(code, message)->raise();
}

} // namespace Overlay
