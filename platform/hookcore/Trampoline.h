#pragma once

#include "platform/hookcore/Jumps.h"
#include "platform/hookcore/Status.h"

#include <cstddef>
#include <cstdint>

namespace HookCore {

// One slot of the near allocator, as a trampoline uses it.
struct TrampolineSlot {
    std::uint8_t code[96];   // the moved instructions, relocated, then a RelativeJump back
    AbsoluteJump relay;      // a jump on to the replacement, for a patch too short to reach it
    std::uint8_t unused[18]; // pads the slot to the allocator's slot size
};
static_assert(sizeof(TrampolineSlot) == 128, "a trampoline fills one allocator slot");

// The whole instructions taken from the start of a target, and where each went.
struct MovedCode {
    static constexpr std::size_t maxBytes = 32; // a 14-byte patch ends inside the 14th byte at most

    std::size_t length = 0;               // bytes moved: whole instructions covering the patch
    std::size_t count = 0;                // instructions moved
    std::uint8_t from[maxBytes] = {};     // offset of each instruction in the target
    std::uint8_t to[maxBytes] = {};       // offset of the same instruction in the trampoline
    std::uint8_t original[maxBytes] = {}; // the target's bytes as they were

    // The trampoline offset of the instruction at target offset, or -1 when none starts there.
    int trampolineOffset(std::size_t targetOffset) const;
};

// Moves the instructions covering the first patchSize bytes of target into slot.code, relocating
// RIP-relative operands and relative branches, and ends them with a jump back to the rest of the
// target. available is the number of readable bytes at target. Writes nothing to the target.
Status buildTrampoline(const std::uint8_t* target, std::size_t available, std::size_t patchSize, TrampolineSlot& slot,
                       MovedCode& moved);

} // namespace HookCore
