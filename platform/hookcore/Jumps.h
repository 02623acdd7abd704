#pragma once

#include <cstdint>
#include <cstring>

namespace HookCore {

#pragma pack(push, 1)

// FF25 00000000 <address>: JMP [RIP+0], the 8-byte address right after the instruction. Reaches
// anywhere; 14 bytes.
struct AbsoluteJump {
    std::uint8_t opcode[2];    // FF 25: JMP r/m64 with a RIP-relative operand
    std::int32_t displacement; // 0: the operand is the next 8 bytes
    std::uint64_t address;     // where the jump goes
};

// E9 <rel32>: JMP rel32. Reaches 2 GB either way; 5 bytes.
struct RelativeJump {
    std::uint8_t opcode;       // E9
    std::int32_t displacement; // destination - (address of this jump + 5)
};

#pragma pack(pop)

static_assert(sizeof(AbsoluteJump) == 14, "AbsoluteJump must be 14 bytes");
static_assert(sizeof(RelativeJump) == 5, "RelativeJump must be 5 bytes");

inline AbsoluteJump makeAbsoluteJump(const void* destination)
{
    return AbsoluteJump{{0xFF, 0x25}, 0, reinterpret_cast<std::uintptr_t>(destination)};
}

// False when the destination is beyond rel32 reach of a jump placed at from.
inline bool makeRelativeJump(const void* from, const void* destination, RelativeJump& jump)
{
    const auto next = reinterpret_cast<std::intptr_t>(from) + static_cast<std::intptr_t>(sizeof(RelativeJump));
    const std::intptr_t delta = reinterpret_cast<std::intptr_t>(destination) - next;
    if (delta < INT32_MIN || delta > INT32_MAX)
        return false;
    jump = RelativeJump{0xE9, static_cast<std::int32_t>(delta)};
    return true;
}

} // namespace HookCore
