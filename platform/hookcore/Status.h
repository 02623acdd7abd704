#pragma once

namespace HookCore {

// Every result of the hooking core and of the kits built on it.
enum class Status {
    Ok,
    NullArgument,       // a target, replacement or variable was null
    NotExecutable,      // the target is not committed executable memory
    Truncated,          // the instruction runs past the readable bytes
    UnknownInstruction, // an opcode the decoder does not know (or one invalid in 64-bit mode)
    TooShort,           // a ret, jmp or int3 comes before the end of the patch
    UnsupportedBranch,  // a branch that cannot be moved (LOOP/JRCXZ to the outside, XBEGIN, 16-bit)
    OutOfRange,         // a relocated operand or branch no longer reaches its target
    NoNearMemory,       // no free memory within reach of the target
    ProtectFailed,      // VirtualProtect refused to make the code writable
    ThreadsFailed,      // the other threads could not be listed or suspended
    AlreadyHooked,      // the target is hooked already
    NotHooked,          // the variable does not hold a trampoline of ours
    CodeChanged,        // the patched bytes were changed by someone else since
};

const char* statusText(Status status);

} // namespace HookCore
