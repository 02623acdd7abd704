#include "overlay_common/ipc/SharedCursor.h"

namespace Overlay::Ipc {
SharedCursor::SharedCursor(std::uint32_t* kind, bool initialise)
    : kind_(kind), changed_(reinterpret_cast<std::uint8_t*>(kind) + 4)
{
    if (initialise) {
        *kind_ = 0;
        *changed_ = 1;
    }
}

std::uint32_t SharedCursor::kind() const
{
    return *static_cast<volatile std::uint32_t*>(kind_);
}

void SharedCursor::setKind(std::uint32_t kind)
{
    *kind_ = kind;
}

bool SharedCursor::isChanged() const
{
    return *static_cast<volatile std::uint8_t*>(changed_) != 0;
}

void SharedCursor::setChanged(bool changed)
{
    *changed_ = changed ? 1 : 0;
}
} // namespace Overlay::Ipc
