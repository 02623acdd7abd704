#pragma once

#include "platform/hookcore/Status.h"

#include <cstddef>
#include <cstdint>

namespace HookCore {

// What a moved instruction needs to be relocated; the decoder sets it, the trampoline builder
// reads it.
enum class Branch : std::uint8_t {
    None,
    Jmp,    // EB rel8, E9 rel32
    Call,   // E8 rel32
    Jcc,    // 70-7F rel8, 0F 80-8F rel32
    Loop,   // E0-E2 LOOPcc rel8, E3 JRCXZ rel8: no rel32 form exists
    Xbegin, // C7 F8 rel32: a transaction abort address
};

struct Instruction {
    std::uint8_t length = 0;       // whole instruction, prefixes included
    std::uint8_t opcodeOffset = 0; // first opcode byte (after legacy, REX, VEX or EVEX prefixes)
    std::uint8_t opcode = 0;       // last opcode byte (the one that names the operation)
    std::uint8_t map = 0;          // 0 one-byte map, 1 0F, 2 0F 38, 3 0F 3A (VEX/EVEX maps as given)
    bool ripRelative = false;      // ModRM addresses [RIP + disp32]
    std::uint8_t dispOffset = 0;   // offset of that disp32 when ripRelative
    Branch branch = Branch::None;  // relative branch kind
    std::uint8_t relOffset = 0;    // offset of the branch displacement
    std::uint8_t relSize = 0;      // 1 or 4 bytes (0 when no relative branch)
    bool endsFlow = false;         // execution never falls through: ret, jmp, int3, ud2, iret
    bool operandSize16 = false;    // a 66 prefix applies (without REX.W)
};

// Decodes the instruction at code, reading at most available bytes (never more than 15).
Status decodeInstruction(const std::uint8_t* code, std::size_t available, Instruction& out);

} // namespace HookCore
