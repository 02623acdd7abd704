#pragma once

#include "platform/hookcore/Jumps.h"
#include "platform/hookcore/Trampoline.h"

#include <cstddef>
#include <cstdint>

namespace HookCore {

// A hook as a kit keeps it: the target, where its calls go, its trampoline and the jump written
// over it, in whichever form the kit uses.
struct Hook {
    std::uint8_t* target = nullptr;
    void* replacement = nullptr;
    TrampolineSlot* slot = nullptr;
    MovedCode moved;
    std::uint8_t patch[sizeof(AbsoluteJump)] = {}; // the bytes written over the target
    std::size_t patchSize = 0;

    // False when someone patched over our jump since: putting the old bytes back would break their hook.
    bool patchIntact() const;
};

} // namespace HookCore
