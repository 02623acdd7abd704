#include "platform/detours/Detours.h"

#include "platform/hookcore/PatchBatch.h"

#include <cstring>
#include <mutex>
#include <vector>

using namespace HookCore;

namespace {

constexpr std::size_t patchSize = sizeof(RelativeJump);

struct Transaction {
    std::mutex mutex;
    bool open = false;
    DWORD owner = 0;
    LONG error = NO_ERROR; // the first failed attach or detach
    PatchBatch changes;
    std::vector<Hook> hooks; // the relay of each slot is where its patch jumps
};

Transaction& transaction()
{
    static Transaction instance;
    return instance;
}

LONG errorFor(Status status)
{
    switch (status) {
    case Status::Ok: return NO_ERROR;
    case Status::NullArgument: return ERROR_INVALID_PARAMETER;
    case Status::NotHooked: return ERROR_INVALID_PARAMETER;
    case Status::NoNearMemory: return ERROR_NOT_ENOUGH_MEMORY;
    case Status::ThreadsFailed: return ERROR_INVALID_HANDLE;
    case Status::AlreadyHooked: return ERROR_INVALID_OPERATION;
    case Status::NotExecutable:
    case Status::ProtectFailed: return ERROR_INVALID_ADDRESS;
    default: return ERROR_INVALID_BLOCK; // the code at the target cannot be moved
    }
}

// Records the first failure of the transaction, which the commit returns.
LONG fail(Transaction& state, Status status)
{
    const LONG error = errorFor(status);
    if (state.error == NO_ERROR)
        state.error = error;
    return error;
}

bool inTransaction(const Transaction& state)
{
    return state.open && state.owner == GetCurrentThreadId();
}

Status prepareAttach(Transaction& state, PVOID* pointer, PVOID detour)
{
    Hook hook;
    const Status status = state.changes.prepareHook(state.hooks, pointer, detour, patchSize, hook);
    if (status != Status::Ok)
        return status;
    hook.slot->relay = makeAbsoluteJump(detour);
    RelativeJump jump{};
    // The slot is within the allocator's reach of the target, so the 5-byte jump reaches its relay.
    if (!makeRelativeJump(hook.target, &hook.slot->relay, jump))
        return Status::OutOfRange;
    std::memcpy(hook.patch, &jump, patchSize);
    return state.changes.addInstall(hook, pointer);
}

Status prepareDetach(Transaction& state, PVOID* pointer, PVOID detour)
{
    // Nothing to change, or nowhere to send its calls.
    if (pointer == nullptr || *pointer == nullptr || detour == nullptr)
        return Status::NullArgument;
    const Hook* hook = nullptr;
    const Status status = state.changes.findHook(state.hooks, *pointer, detour, hook);
    if (status != Status::Ok)
        return status;
    return state.changes.addRemove(*hook, pointer);
}

LONG queue(bool attach, PVOID* pointer, PVOID detour)
{
    Transaction& state = transaction();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!inTransaction(state))
        return ERROR_INVALID_OPERATION;
    const Status status = attach ? prepareAttach(state, pointer, detour) : prepareDetach(state, pointer, detour);
    if (status != Status::Ok)
        return fail(state, status);
    return NO_ERROR;
}

void close(Transaction& state)
{
    state.changes.clear();
    state.open = false;
    state.owner = 0;
    state.error = NO_ERROR;
}

} // namespace

extern "C" LONG DetourTransactionBegin()
{
    Transaction& state = transaction();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.open)
        return ERROR_INVALID_OPERATION;
    state.open = true;
    state.owner = GetCurrentThreadId();
    state.error = NO_ERROR;
    return NO_ERROR;
}

extern "C" LONG DetourUpdateThread(HANDLE thread)
{
    Transaction& state = transaction();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!inTransaction(state))
        return ERROR_INVALID_OPERATION;
    if (thread == nullptr || thread == INVALID_HANDLE_VALUE)
        return fail(state, Status::ThreadsFailed);
    return NO_ERROR;
}

extern "C" LONG DetourAttach(PVOID* pointer, PVOID detour)
{
    return queue(true, pointer, detour);
}

extern "C" LONG DetourDetach(PVOID* pointer, PVOID detour)
{
    return queue(false, pointer, detour);
}

extern "C" LONG DetourTransactionCommit()
{
    Transaction& state = transaction();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!inTransaction(state))
        return ERROR_INVALID_OPERATION;
    if (state.error != NO_ERROR) {
        const LONG error = state.error;
        close(state);
        return error;
    }

    const Status status = state.changes.commit(state.hooks);
    close(state);
    return status == Status::Ok ? NO_ERROR : errorFor(Status::ThreadsFailed);
}
