#pragma once

#include "platform/hookcore/Status.h"
#include "platform/hookcore/Trampoline.h"

#include <cstddef>
#include <cstdint>

namespace HookCore {

// The steps both kits take for a new target: checks that it is executable code, takes a slot
// within reach of it and moves the instructions under its first patchSize bytes there. The slot
// stays taken on failure (slots are never freed); the caller completes the slot and flushes it.
Status prepareTrampoline(std::uint8_t* target, std::size_t patchSize, TrampolineSlot*& slot, MovedCode& moved);

} // namespace HookCore
