#pragma once

#include "hudlink/impl/hook_utils/Hook.h"

namespace Overlay {

// How the start-up attaches its lists of hooks: the hook engine, or for tests a stand-in that
// wraps it (one that takes its time, as a slow machine does, or leaves a hook detached).
class HookAttacher {
public:
    virtual ~HookAttacher() = default;
    virtual void attach(const HookList& hooks) = 0;

    // attachHooks.
    static HookAttacher& engine();
};

} // namespace Overlay
