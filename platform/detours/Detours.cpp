#include "platform/detours/Detours.h"

#include "platform/hookcore/PrepareTrampoline.h"
#include "platform/hookcore/ThreadSuspender.h"
#include "platform/hookcore/Trampoline.h"
#include "platform/hookcore/WritableCode.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

using namespace HookCore;

namespace
{

constexpr std::size_t patchSize = sizeof(RelativeJump);

struct Hooked
{
    std::uint8_t* target;
    void* detour;
    TrampolineSlot* slot;   // its relay is where the patch jumps
    MovedCode moved;
    RelativeJump patch;     // the bytes written over the target, to see whether they are still ours
};

struct Change
{
    bool attach;
    PVOID* pointer;
    Hooked hooked;                  // attach: the new hook; detach: a copy of the hook to remove
    std::optional<WritableCode> writable;
};

struct Transaction
{
    std::mutex mutex;
    bool open = false;
    DWORD owner = 0;
    LONG error = NO_ERROR;          // the first failed attach or detach
    std::vector<Change> changes;
    std::vector<Hooked> hooks;
};

Transaction& transaction()
{
    static Transaction instance;
    return instance;
}

LONG errorFor(Status status)
{
    switch (status)
    {
    case Status::Ok: return NO_ERROR;
    case Status::NullArgument: return ERROR_INVALID_PARAMETER;
    case Status::NotHooked: return ERROR_INVALID_PARAMETER;
    case Status::NoNearMemory: return ERROR_NOT_ENOUGH_MEMORY;
    case Status::ThreadsFailed: return ERROR_INVALID_HANDLE;
    case Status::AlreadyHooked: return ERROR_INVALID_OPERATION;
    case Status::NotExecutable:
    case Status::ProtectFailed: return ERROR_INVALID_ADDRESS;
    default: return ERROR_INVALID_BLOCK;  // the code at the target cannot be moved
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

Status prepareAttach(Transaction& state, PVOID* pointer, PVOID detour, Change& change)
{
    // Nothing to change, or nowhere to send its calls.
    if (pointer == nullptr || *pointer == nullptr || detour == nullptr)
        return Status::NullArgument;
    auto* target = static_cast<std::uint8_t*>(*pointer);
    for (const auto& hook : state.hooks)
    {
        // Hooking our own jump would move it into a trampoline.
        if (hook.target == target)
            return Status::AlreadyHooked;
    }
    for (const auto& other : state.changes)
    {
        // The same target twice in one batch.
        if (other.hooked.target == target)
            return Status::AlreadyHooked;
    }
    TrampolineSlot* slot = nullptr;
    const Status status = prepareTrampoline(target, patchSize, slot, change.hooked.moved);
    if (status != Status::Ok)
        return status;
    slot->relay = makeAbsoluteJump(detour);
    // The slot is within the allocator's reach of the target, so the 5-byte jump reaches its relay.
    if (!makeRelativeJump(target, &slot->relay, change.hooked.patch))
        return Status::OutOfRange;
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    change.hooked.target = target;
    change.hooked.detour = detour;
    change.hooked.slot = slot;
    change.writable.emplace(target, patchSize);
    return change.writable->status();
}

Status prepareDetach(Transaction& state, PVOID* pointer, PVOID detour, Change& change)
{
    // Nothing to change, or nowhere to send its calls.
    if (pointer == nullptr || *pointer == nullptr || detour == nullptr)
        return Status::NullArgument;
    for (const auto& hook : state.hooks)
    {
        if (hook.slot->code != *pointer || hook.detour != detour)
            continue;
        for (const auto& other : state.changes)
        {
            if (other.hooked.target == hook.target)
                return Status::NotHooked;  // already queued in this transaction
        }
        // Someone patched over our jump: putting the old bytes back would break their hook.
        if (std::memcmp(hook.target, &hook.patch, patchSize) != 0)
            return Status::CodeChanged;
        change.hooked = hook;
        change.writable.emplace(hook.target, patchSize);
        return change.writable->status();
    }
    return Status::NotHooked;
}

LONG queue(bool attach, PVOID* pointer, PVOID detour)
{
    Transaction& state = transaction();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!inTransaction(state))
        return ERROR_INVALID_OPERATION;
    Change change{attach, pointer, {}, std::nullopt};
    const Status status = attach ? prepareAttach(state, pointer, detour, change)
                                 : prepareDetach(state, pointer, detour, change);
    if (status != Status::Ok)
        return fail(state, status);
    state.changes.push_back(std::move(change));
    return NO_ERROR;
}

void close(Transaction& state)
{
    // Protection comes back in the reverse order it was changed: targets may share a page.
    for (auto it = state.changes.rbegin(); it != state.changes.rend(); ++it)
        it->writable.reset();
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
    if (state.error != NO_ERROR)
    {
        const LONG error = state.error;
        close(state);
        return error;
    }

    ThreadSuspender threads;
    if (threads.status() != Status::Ok)
    {
        close(state);
        return errorFor(Status::ThreadsFailed);
    }
    state.hooks.reserve(state.hooks.size() + state.changes.size());
    threads.suspend();
    for (auto& change : state.changes)
    {
        Hooked& hooked = change.hooked;
        if (change.attach)
        {
            // The trampoline is published before the jump exists, so a detour never sees the target.
            *change.pointer = hooked.slot->code;
            std::memcpy(hooked.target, &hooked.patch, patchSize);
            threads.moveOutOf(hooked.target, hooked.moved, hooked.slot->code);
        }
        else
        {
            // The original bytes come back before the variable does, so no detour calls itself.
            std::memcpy(hooked.target, hooked.moved.original, patchSize);
            *change.pointer = hooked.target;
        }
    }
    threads.resume();

    for (auto& change : state.changes)
    {
        if (change.attach)
        {
            state.hooks.push_back(change.hooked);
            continue;
        }
        // The trampoline and relay stay: a thread may still be running in them.
        for (auto it = state.hooks.begin(); it != state.hooks.end(); ++it)
        {
            if (it->target == change.hooked.target)
            {
                state.hooks.erase(it);
                break;
            }
        }
    }
    close(state);
    return NO_ERROR;
}
