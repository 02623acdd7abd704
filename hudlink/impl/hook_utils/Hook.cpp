#include "hudlink/impl/hook_utils/Hook.h"

#include "hudlink/impl/hook_utils/HookUtils.h"

#include <stdexcept>

namespace Overlay {

Hook::Hook(void* realFunc, void* hookFunc, std::string name, bool unhookOnDestroy, Untyped)
    : realFunc_(realFunc), hookFunc_(hookFunc), name_(std::move(name)), unhookOnDestroy_(unhookOnDestroy)
{
    if (realFunc_ == nullptr)
        throw std::invalid_argument(name_ + ": realFunc is null");
    if (hookFunc_ == nullptr)
        throw std::invalid_argument(name_ + ": hookFunc is null");
}

Hook::~Hook()
{
    if (!unhookOnDestroy_)
        return;
    // A destructor must not throw; detaching logs its own failure.
    try {
        detach();
    } catch (...) {
    }
}

void Hook::detach()
{
    if (attached_)
        detachHooks({this});
}

} // namespace Overlay
