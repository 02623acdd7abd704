#include "platform/hookcore/Decoder.h"

#include <algorithm>

namespace HookCore {

namespace {

// Operand flags of one opcode.
enum : std::uint8_t {
    N = 0,  // no ModRM, no immediate
    M = 1,  // ModRM (with SIB and displacement as it says)
    B = 2,  // 8-bit immediate
    W = 4,  // 16-bit immediate
    Z = 8,  // 16-bit immediate with a 66 prefix, 32-bit otherwise
    V = 16, // Z, or 64-bit with REX.W (MOV r64, imm64)
    O = 32, // memory offset: 64-bit, 32-bit with a 67 prefix
    X = 64, // invalid in 64-bit mode
};

// One-byte opcodes. Prefixes, REX, 0F, VEX and EVEX are taken apart before this table is read.
constexpr std::uint8_t oneByteMap[256] = {
    //  0     1     2     3     4     5     6     7     8     9     A     B     C     D     E     F
    M,     M,     M, M,     B, Z, X,     X,     M,     M,     M, M,     B, Z, X, X, // 0
    M,     M,     M, M,     B, Z, X,     X,     M,     M,     M, M,     B, Z, X, X, // 1
    M,     M,     M, M,     B, Z, X,     X,     M,     M,     M, M,     B, Z, X, X, // 2
    M,     M,     M, M,     B, Z, X,     X,     M,     M,     M, M,     B, Z, X, X, // 3
    N,     N,     N, N,     N, N, N,     N,     N,     N,     N, N,     N, N, N, N, // 4
    N,     N,     N, N,     N, N, N,     N,     N,     N,     N, N,     N, N, N, N, // 5
    X,     X,     X, M,     X, X, X,     X,     Z,     M | Z, B, M | B, N, N, N, N, // 6
    B,     B,     B, B,     B, B, B,     B,     B,     B,     B, B,     B, B, B, B, // 7
    M | B, M | Z, X, M | B, M, M, M,     M,     M,     M,     M, M,     M, M, M, M, // 8
    N,     N,     N, N,     N, N, N,     N,     N,     N,     X, N,     N, N, N, N, // 9
    O,     O,     O, O,     N, N, N,     N,     B,     Z,     N, N,     N, N, N, N, // A
    B,     B,     B, B,     B, B, B,     B,     V,     V,     V, V,     V, V, V, V, // B
    M | B, M | B, W, N,     X, X, M | B, M | Z, W | B, N,     W, N,     N, B, X, N, // C
    M,     M,     M, M,     X, X, X,     N,     M,     M,     M, M,     M, M, M, M, // D
    B,     B,     B, B,     B, B, B,     B,     Z,     Z,     X, B,     N, N, N, N, // E
    N,     N,     N, N,     N, N, M,     M,     N,     N,     N, N,     N, N, M, M, // F
};

// Two-byte opcodes (0F xx); 0F 38 and 0F 3A are three-byte maps handled in the code.
constexpr std::uint8_t twoByteMap[256] = {
    //  0     1     2     3     4     5     6     7     8     9     A     B     C     D     E     F
    M,     M,     M,     M,     X,     N,     N,     N, N, N, X,     N, X,     M, N, M | B, // 0
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // 1
    M,     M,     M,     M,     X,     X,     X,     X, M, M, M,     M, M,     M, M, M,     // 2
    N,     N,     N,     N,     N,     N,     X,     N, X, X, X,     X, X,     X, X, X,     // 3
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // 4
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // 5
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // 6
    M | B, M | B, M | B, M | B, M,     M,     M,     N, M, M, X,     X, M,     M, M, M,     // 7
    Z,     Z,     Z,     Z,     Z,     Z,     Z,     Z, Z, Z, Z,     Z, Z,     Z, Z, Z,     // 8
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // 9
    N,     N,     N,     M,     M | B, M,     X,     X, N, N, N,     M, M | B, M, M, M,     // A
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M | B, M, M,     M, M, M,     // B
    M,     M,     M | B, M,     M | B, M | B, M | B, M, N, N, N,     N, N,     N, N, N,     // C
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // D
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // E
    M,     M,     M,     M,     M,     M,     M,     M, M, M, M,     M, M,     M, M, M,     // F
};

bool isLegacyPrefix(std::uint8_t byte)
{
    switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3: return true;
    default: return false;
    }
}

// Immediates of VEX and EVEX encoded opcodes: all of map 3, and the shifts, compares and shuffles
// of map 1 that carry an imm8.
bool vexHasImm8(std::uint8_t map, std::uint8_t opcode)
{
    if (map == 3)
        return true;
    if (map != 1)
        return false;
    return (opcode >= 0x70 && opcode <= 0x73) || opcode == 0xC2 || (opcode >= 0xC4 && opcode <= 0xC6);
}

// Reads bytes within the limit; every read reports whether the instruction was cut short.
class Reader {
public:
    Reader(const std::uint8_t* code, std::size_t available) : code_(code), limit_(std::min<std::size_t>(available, 15))
    {
    }

    bool next(std::uint8_t& byte)
    {
        if (position_ >= limit_)
            return false;
        byte = code_[position_++];
        return true;
    }

    bool skip(std::size_t count)
    {
        if (position_ + count > limit_)
            return false;
        position_ += count;
        return true;
    }

    std::size_t position() const { return position_; }

private:
    const std::uint8_t* code_;
    std::size_t limit_;
    std::size_t position_ = 0;
};

} // namespace

Status decodeInstruction(const std::uint8_t* code, std::size_t available, Instruction& out)
{
    out = Instruction{};
    if (code == nullptr)
        return Status::NullArgument;

    Reader reader(code, available);
    bool operandSize16 = false;
    bool addressSize32 = false;
    std::uint8_t rex = 0;
    std::uint8_t byte = 0;

    for (;;) {
        if (!reader.next(byte))
            return Status::Truncated;
        if (isLegacyPrefix(byte)) {
            operandSize16 |= byte == 0x66;
            addressSize32 |= byte == 0x67;
            rex = 0; // a REX followed by another prefix is ignored
            continue;
        }
        if ((byte & 0xF0) == 0x40) {
            rex = byte;
            continue;
        }
        break;
    }
    const bool rexW = (rex & 0x08) != 0;
    out.opcodeOffset = static_cast<std::uint8_t>(reader.position() - 1);
    out.operandSize16 = operandSize16 && !rexW;

    std::uint8_t flags = 0;
    bool vexEncoded = false;
    if (byte == 0x0F) {
        if (!reader.next(byte))
            return Status::Truncated;
        if (byte == 0x38 || byte == 0x3A) {
            out.map = byte == 0x38 ? 2 : 3;
            flags = byte == 0x38 ? M : M | B;
            if (!reader.next(byte))
                return Status::Truncated;
        } else {
            out.map = 1;
            flags = twoByteMap[byte];
        }
    } else if (byte == 0xC4 || byte == 0xC5 || byte == 0x62) {
        // VEX (C5 two-byte, C4 three-byte) and EVEX (62): in 64-bit mode these bytes are never
        // LES, LDS or BOUND.
        std::uint8_t payload[3] = {};
        const std::size_t payloadSize = byte == 0xC5 ? 1 : byte == 0xC4 ? 2 : 3;
        for (std::size_t i = 0; i < payloadSize; ++i) {
            if (!reader.next(payload[i]))
                return Status::Truncated;
        }
        if (byte == 0xC5)
            out.map = 1;
        else if (byte == 0xC4)
            out.map = payload[0] & 0x1F;
        else
            out.map = payload[0] & 0x07;
        vexEncoded = true;
        if (!reader.next(byte))
            return Status::Truncated;
        // VZEROUPPER and VZEROALL are the only VEX opcodes without a ModRM byte.
        const bool noModRm = out.map == 1 && byte == 0x77 && payloadSize != 3;
        flags = static_cast<std::uint8_t>((noModRm ? N : M) | (vexHasImm8(out.map, byte) ? B : N));
    } else {
        flags = oneByteMap[byte];
    }
    out.opcode = byte;
    // Opcodes that do not exist in 64-bit mode could be data: refuse rather than guess a length.
    if (flags & X)
        return Status::UnknownInstruction;

    std::uint8_t modRm = 0;
    if (flags & M) {
        if (!reader.next(modRm))
            return Status::Truncated;
        const std::uint8_t mod = modRm >> 6;
        const std::uint8_t rm = modRm & 7;
        std::size_t displacement = mod == 1 ? 1 : mod == 2 ? 4 : 0;
        if (mod != 3 && rm == 4) {
            std::uint8_t sib = 0;
            if (!reader.next(sib))
                return Status::Truncated;
            if (mod == 0 && (sib & 7) == 5)
                displacement = 4;
        } else if (mod == 0 && rm == 5) {
            out.ripRelative = true;
            out.dispOffset = static_cast<std::uint8_t>(reader.position());
            displacement = 4;
        }
        if (!reader.skip(displacement))
            return Status::Truncated;
    }

    const std::uint8_t reg = (modRm >> 3) & 7;
    std::size_t immediate = 0;
    if (!vexEncoded && out.map == 0 && (byte == 0xF6 || byte == 0xF7)) {
        // TEST is the only member of the F6/F7 group with an immediate.
        if (reg <= 1)
            immediate = byte == 0xF6 ? 1 : (out.operandSize16 ? 2 : 4);
    } else {
        if (flags & B)
            immediate += 1;
        if (flags & W)
            immediate += 2;
        if (flags & Z)
            immediate += out.operandSize16 ? 2 : 4;
        if (flags & V)
            immediate += rexW ? 8 : (out.operandSize16 ? 2 : 4);
        if (flags & O)
            immediate += addressSize32 ? 4 : 8;
    }
    const std::size_t immediateOffset = reader.position();
    if (!reader.skip(immediate))
        return Status::Truncated;
    out.length = static_cast<std::uint8_t>(reader.position());

    auto markBranch = [&](Branch branch) {
        out.branch = branch;
        out.relOffset = static_cast<std::uint8_t>(immediateOffset);
        out.relSize = static_cast<std::uint8_t>(immediate);
    };
    if (vexEncoded)
        return Status::Ok;
    if (out.map == 0) {
        if (byte >= 0x70 && byte <= 0x7F)
            markBranch(Branch::Jcc);
        else if (byte >= 0xE0 && byte <= 0xE3)
            markBranch(Branch::Loop);
        else if (byte == 0xE8)
            markBranch(Branch::Call);
        else if (byte == 0xE9 || byte == 0xEB)
            markBranch(Branch::Jmp);
        else if (byte == 0xC7 && modRm == 0xF8)
            markBranch(Branch::Xbegin);
        out.endsFlow = byte == 0xC2 || byte == 0xC3 || byte == 0xCA || byte == 0xCB || byte == 0xCC || byte == 0xCF ||
                       byte == 0xE9 || byte == 0xEB || (byte == 0xFF && (reg == 4 || reg == 5));
    } else if (out.map == 1) {
        if (byte >= 0x80 && byte <= 0x8F)
            markBranch(Branch::Jcc);
        out.endsFlow = byte == 0x0B; // UD2
    }
    return Status::Ok;
}

} // namespace HookCore
