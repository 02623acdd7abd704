#pragma once

#include "hudlink/impl/hook_utils/Hook.h"

// The engine's steps through the mhook kit.
namespace Overlay::MhookApi {

// One batch call for the hooks not attached yet; those mhook hooked become attached with engine 0.
void attach(const HookList& batch);

// One batch call for the hooks that mhook attached; those it unhooked become detached.
void detach(const HookList& batch);

// Logs the diagnostics collected since the last batch, when there are any.
void dumpLog();

} // namespace Overlay::MhookApi
