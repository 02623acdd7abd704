#pragma once

#include "hudlink/impl/hook_utils/Hook.h"

// The engine's steps through the Detours kit: one transaction per call, all or nothing.
namespace Overlay::DetoursApi {

// Attaches the hooks not attached yet; on success all become attached with engine 1.
void attach(const HookList& batch);

// Detaches the hooks that Detours attached; on success all become detached.
void detach(const HookList& batch);

} // namespace Overlay::DetoursApi
