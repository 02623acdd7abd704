#include "platform/hookcore/Trampoline.h"

#include "platform/hookcore/Decoder.h"

#include <cstring>

namespace HookCore {

namespace {

bool fitsInt32(std::intptr_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

std::intptr_t readSigned(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 1)
        return static_cast<std::int8_t>(bytes[0]);
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void writeInt32(std::uint8_t* bytes, std::intptr_t value)
{
    const auto narrow = static_cast<std::int32_t>(value);
    std::memcpy(bytes, &narrow, sizeof narrow);
}

// A short JMP or Jcc grows to its rel32 form in the trampoline, from where its rel8 would rarely
// reach.
bool widens(const Instruction& instruction)
{
    return instruction.relSize == 1 && (instruction.branch == Branch::Jmp || instruction.branch == Branch::Jcc);
}

std::size_t relocatedLength(const Instruction& instruction)
{
    if (!widens(instruction))
        return instruction.length;
    return instruction.branch == Branch::Jmp ? sizeof(RelativeJump) : 6; // E9 rel32 or 0F 8x rel32
}

} // namespace

int MovedCode::trampolineOffset(std::size_t targetOffset) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (from[i] == targetOffset)
            return to[i];
    }
    return -1;
}

Status buildTrampoline(const std::uint8_t* target, std::size_t available, std::size_t patchSize, TrampolineSlot& slot,
                       MovedCode& moved)
{
    moved = MovedCode{};
    if (target == nullptr)
        return Status::NullArgument;
    // Longer patches could move more instructions than MovedCode holds.
    if (patchSize == 0 || patchSize > sizeof(AbsoluteJump))
        return Status::NullArgument;

    Instruction instructions[MovedCode::maxBytes];
    std::size_t offset = 0;
    while (offset < patchSize) {
        Instruction& instruction = instructions[moved.count];
        const Status status = decodeInstruction(target + offset, available - offset, instruction);
        if (status != Status::Ok)
            return status;
        // A ret, jmp or int3 padding before the patch's end: the jump would overwrite the next function.
        if (instruction.endsFlow && offset + instruction.length < patchSize)
            return Status::TooShort;
        moved.from[moved.count++] = static_cast<std::uint8_t>(offset);
        offset += instruction.length;
    }
    moved.length = offset;
    std::memcpy(moved.original, target, moved.length);

    // Sizes first: a short branch grows to its rel32 form, so later offsets move.
    std::size_t size = 0;
    for (std::size_t i = 0; i < moved.count; ++i) {
        const Instruction& instruction = instructions[i];
        moved.to[i] = static_cast<std::uint8_t>(size);
        if (instruction.branch != Branch::None) {
            // A 16-bit displacement means a 66 prefix on a branch: no compiler emits it.
            if (instruction.operandSize16)
                return Status::UnsupportedBranch;
            // An XBEGIN abort address cannot be moved without moving the whole transaction.
            if (instruction.branch == Branch::Xbegin)
                return Status::UnsupportedBranch;
        }
        size += relocatedLength(instruction);
    }
    // The jump back must fit beside the moved code.
    if (size + sizeof(RelativeJump) > sizeof slot.code)
        return Status::TooShort;

    std::uint8_t* code = slot.code;
    const auto base = reinterpret_cast<std::intptr_t>(target);
    const auto trampoline = reinterpret_cast<std::intptr_t>(code);
    for (std::size_t i = 0; i < moved.count; ++i) {
        const Instruction& instruction = instructions[i];
        const std::uint8_t* source = target + moved.from[i];
        std::uint8_t* destination = code + moved.to[i];
        const std::intptr_t sourceEnd = base + moved.from[i] + instruction.length;

        if (instruction.branch == Branch::None) {
            std::memcpy(destination, source, instruction.length);
            if (instruction.ripRelative) {
                const std::intptr_t absolute = sourceEnd + readSigned(source + instruction.dispOffset, 4);
                const std::intptr_t newEnd = trampoline + moved.to[i] + instruction.length;
                // The operand's data lies beyond 2 GB of the trampoline.
                if (!fitsInt32(absolute - newEnd))
                    return Status::OutOfRange;
                writeInt32(destination + instruction.dispOffset, absolute - newEnd);
            }
            continue;
        }

        std::intptr_t branchTarget = sourceEnd + readSigned(source + instruction.relOffset, instruction.relSize);
        const std::intptr_t targetOffset = branchTarget - base;
        if (targetOffset >= 0 && static_cast<std::size_t>(targetOffset) < moved.length) {
            const int inside = moved.trampolineOffset(static_cast<std::size_t>(targetOffset));
            // A branch into the middle of a moved instruction has no place to go in the copy.
            if (inside < 0)
                return Status::UnsupportedBranch;
            branchTarget = trampoline + inside;
        } else if (instruction.branch == Branch::Loop) {
            // LOOP and JRCXZ have no rel32 form: only a target inside the moved bytes is reachable.
            return Status::UnsupportedBranch;
        }

        if (instruction.relSize == 1 && instruction.branch == Branch::Loop) {
            std::memcpy(destination, source, instruction.length);
            const std::intptr_t delta = branchTarget - (trampoline + moved.to[i] + instruction.length);
            // The moved loop no longer reaches its target with a rel8.
            if (delta < INT8_MIN || delta > INT8_MAX)
                return Status::OutOfRange;
            destination[instruction.relOffset] = static_cast<std::uint8_t>(static_cast<std::int8_t>(delta));
            continue;
        }

        const std::size_t newLength = relocatedLength(instruction);
        std::size_t relOffset = instruction.relOffset;
        if (!widens(instruction)) {
            std::memcpy(destination, source, instruction.length);
        } else if (instruction.branch == Branch::Jmp) {
            destination[0] = 0xE9;
            relOffset = 1;
        } else {
            destination[0] = 0x0F;
            destination[1] = static_cast<std::uint8_t>(0x80 | (instruction.opcode & 0x0F));
            relOffset = 2;
        }
        const std::intptr_t delta = branchTarget - (trampoline + moved.to[i] + newLength);
        // The branch target lies beyond 2 GB of the trampoline.
        if (!fitsInt32(delta))
            return Status::OutOfRange;
        writeInt32(destination + relOffset, delta);
    }

    RelativeJump back{};
    // The slot is near the target, so this holds unless the allocator broke its promise.
    if (!makeRelativeJump(code + size, target + moved.length, back))
        return Status::OutOfRange;
    std::memcpy(code + size, &back, sizeof back);
    return Status::Ok;
}

} // namespace HookCore
