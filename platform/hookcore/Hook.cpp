#include "platform/hookcore/Hook.h"

#include <cstring>

namespace HookCore {

bool Hook::patchIntact() const
{
    return std::memcmp(target, patch, patchSize) == 0;
}

} // namespace HookCore
