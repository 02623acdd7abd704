#include "platform/hookcore/Status.h"

namespace HookCore {

const char* statusText(Status status)
{
    switch (status) {
    case Status::Ok: return "ok";
    case Status::NullArgument: return "null argument";
    case Status::NotExecutable: return "target is not executable code";
    case Status::Truncated: return "instruction runs past the readable bytes";
    case Status::UnknownInstruction: return "unknown instruction";
    case Status::TooShort: return "function too short for the jump";
    case Status::UnsupportedBranch: return "branch that cannot be moved";
    case Status::OutOfRange: return "relocated operand out of range";
    case Status::NoNearMemory: return "no free memory near the target";
    case Status::ProtectFailed: return "cannot make the code writable";
    case Status::ThreadsFailed: return "cannot suspend the other threads";
    case Status::AlreadyHooked: return "target already hooked";
    case Status::NotHooked: return "not hooked";
    case Status::CodeChanged: return "patched bytes changed by someone else";
    }
    return "unknown status";
}

} // namespace HookCore
