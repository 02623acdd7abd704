#pragma once

#include "hudlink/impl/hook_utils/Hook.h"

namespace Overlay {

// Attaches the list's hooks that are not attached yet: through mhook first, then whatever mhook
// left through one Detours transaction. Logs each hook's outcome; a hook that fails stays detached.
void attachHooks(const HookList& hooks);

// Detaches the list's attached hooks, each through the kit that attached it.
void detachHooks(const HookList& hooks);

// True when every hook of the list is attached (an empty list included).
bool allAttached(const HookList& hooks);

// Starts and ends the collection of mhook's diagnostics.
void initHooking();
void deinitHooking();

} // namespace Overlay
