#pragma once

#include "hudlink/impl/hook_utils/Hook.h"

namespace Overlay {

// The hooked function of a record, typed: its trampoline while attached, the target otherwise.
template <typename Function>
Function realFunction(const Hook& hook)
{
    return reinterpret_cast<Function>(hook.realFunc());
}

} // namespace Overlay
