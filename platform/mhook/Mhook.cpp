#include "platform/mhook/Mhook.h"

#include "platform/hookcore/PrepareTrampoline.h"
#include "platform/hookcore/ThreadSuspender.h"
#include "platform/hookcore/Trampoline.h"
#include "platform/hookcore/WritableCode.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

using namespace HookCore;

namespace
{

constexpr std::size_t patchSize = sizeof(AbsoluteJump);

struct Hooked
{
    std::uint8_t* target;
    TrampolineSlot* slot;
    MovedCode moved;
    AbsoluteJump patch;  // the bytes written over the target, to see whether they are still ours
};

struct Kit
{
    std::mutex mutex;
    std::vector<Hooked> hooks;
    std::atomic<MhookLogCallback> log{nullptr};
};

Kit& kit()
{
    static Kit instance;
    return instance;
}

// Never called while other threads are suspended: the callback may allocate.
template <typename... Args>
void report(const char* format, Args... args)
{
    if (MhookLogCallback callback = kit().log.load())
        callback(format, args...);
}

struct PreparedHook
{
    MhookHookEntry* entry;
    Hooked hooked;
    std::optional<WritableCode> writable;
};

Status prepareHook(MhookHookEntry& entry, const std::vector<PreparedHook>& batch, PreparedHook& prepared)
{
    // Nothing to hook, or nowhere to send its calls.
    if (entry.function == nullptr || *entry.function == nullptr || entry.replacement == nullptr)
        return Status::NullArgument;
    auto* target = static_cast<std::uint8_t*>(*entry.function);
    for (const auto& hook : kit().hooks)
    {
        // Hooking our own jump would move it into a trampoline.
        if (hook.target == target)
            return Status::AlreadyHooked;
    }
    for (const auto& other : batch)
    {
        // The same target twice in one batch.
        if (other.hooked.target == target)
            return Status::AlreadyHooked;
    }
    TrampolineSlot* slot = nullptr;
    const Status status = prepareTrampoline(target, patchSize, slot, prepared.hooked.moved);
    if (status != Status::Ok)
        return status;
    prepared.hooked.target = target;
    prepared.hooked.slot = slot;
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    prepared.hooked.patch = makeAbsoluteJump(entry.replacement);
    prepared.writable.emplace(target, patchSize);
    return prepared.writable->status();
}

// Holds the other threads still while patch runs on each of the batch, then gives the code its
// protection back; false, having said why, when the threads could not be listed.
template <typename Prepared, typename Patch>
bool patchSuspended(std::vector<Prepared>& batch, ThreadSuspender& threads, const char* failure, Patch patch)
{
    const bool listed = threads.status() == Status::Ok;
    if (listed)
    {
        threads.suspend();
        for (auto& prepared : batch)
            patch(prepared);
        threads.resume();
    }

    // Protection comes back in the reverse order it was changed, patched or not: targets may share
    // a page, and the vector would give it back in the forward order, leaving the page writable.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it)
        it->writable.reset();
    if (!listed)
        report(failure, statusText(threads.status()));
    return listed;
}

} // namespace

extern "C" int Mhook_SetHookEx(MhookHookEntry* entries, int count)
{
    if (entries == nullptr || count <= 0)
        return 0;
    Kit& state = kit();
    std::lock_guard<std::mutex> lock(state.mutex);
    report("mhooks: Mhook_SetHookEx: %d function(s) to hook", count);

    std::vector<PreparedHook> batch;
    batch.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        MhookHookEntry& entry = entries[i];
        entry.hooked = 0;
        PreparedHook prepared{&entry, {}, std::nullopt};
        const Status status = prepareHook(entry, batch, prepared);
        if (status != Status::Ok)
        {
            report("mhooks: Mhook_SetHookEx: %p not hooked: %s", entry.function ? *entry.function : nullptr,
                statusText(status));
            continue;
        }
        batch.push_back(std::move(prepared));
    }
    if (batch.empty())
        return 0;

    // Reserved first: nothing may allocate while the other threads are suspended.
    state.hooks.reserve(state.hooks.size() + batch.size());
    ThreadSuspender threads;
    const bool patched = patchSuspended(batch, threads, "mhooks: Mhook_SetHookEx: nothing hooked: %s",
        [&threads](PreparedHook& prepared) {
            Hooked& hooked = prepared.hooked;
            // The trampoline is published before the jump exists, so a replacement never sees the target.
            *prepared.entry->function = hooked.slot->code;
            std::memcpy(hooked.target, &hooked.patch, patchSize);
            threads.moveOutOf(hooked.target, hooked.moved, hooked.slot->code);
        });
    if (!patched)
        return 0;
    for (auto& prepared : batch)
    {
        state.hooks.push_back(prepared.hooked);
        prepared.entry->hooked = 1;
        report("mhooks: Mhook_SetHookEx: %p hooked: trampoline %p, %d bytes moved", prepared.hooked.target,
            prepared.hooked.slot->code, static_cast<int>(prepared.hooked.moved.length));
    }
    report("mhooks: Mhook_SetHookEx: %d of %d hooked, %d other thread(s) suspended", static_cast<int>(batch.size()),
        count, static_cast<int>(threads.count()));
    return static_cast<int>(batch.size());
}

extern "C" int Mhook_UnhookEx(MhookUnhookEntry* entries, int count)
{
    if (entries == nullptr || count <= 0)
        return 0;
    Kit& state = kit();
    std::lock_guard<std::mutex> lock(state.mutex);
    report("mhooks: Mhook_UnhookEx: %d function(s) to unhook", count);

    struct PreparedUnhook
    {
        MhookUnhookEntry* entry;
        std::size_t index;
        std::optional<WritableCode> writable;
    };
    std::vector<PreparedUnhook> batch;
    batch.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        MhookUnhookEntry& entry = entries[i];
        entry.unhooked = 0;
        Status status = Status::NotHooked;
        std::size_t index = 0;
        if (entry.function == nullptr)
            status = Status::NullArgument;
        for (; entry.function != nullptr && index < state.hooks.size(); ++index)
        {
            if (state.hooks[index].slot->code == *entry.function)
            {
                status = Status::Ok;
                break;
            }
        }
        for (const auto& other : batch)
        {
            if (status == Status::Ok && other.index == index)
                status = Status::NotHooked;  // the same hook twice in one batch
        }
        const Hooked* hooked = status == Status::Ok ? &state.hooks[index] : nullptr;
        // Someone patched over our jump: putting the old bytes back would break their hook.
        if (hooked != nullptr && std::memcmp(hooked->target, &hooked->patch, patchSize) != 0)
            status = Status::CodeChanged;
        PreparedUnhook prepared{&entry, index, std::nullopt};
        if (status == Status::Ok)
        {
            prepared.writable.emplace(hooked->target, patchSize);
            status = prepared.writable->status();
        }
        if (status != Status::Ok)
        {
            report("mhooks: Mhook_UnhookEx: %p not unhooked: %s", entry.function ? *entry.function : nullptr,
                statusText(status));
            continue;
        }
        batch.push_back(std::move(prepared));
    }
    if (batch.empty())
        return 0;

    ThreadSuspender threads;
    const bool patched = patchSuspended(batch, threads, "mhooks: Mhook_UnhookEx: nothing unhooked: %s",
        [&state](PreparedUnhook& prepared) {
            const Hooked& hooked = state.hooks[prepared.index];
            // The original bytes come back before the variable does, so no replacement calls itself.
            std::memcpy(hooked.target, hooked.moved.original, patchSize);
            *prepared.entry->function = hooked.target;
        });
    if (!patched)
        return 0;

    std::vector<bool> removed(state.hooks.size(), false);
    for (auto& prepared : batch)
    {
        prepared.entry->unhooked = 1;
        removed[prepared.index] = true;
        report("mhooks: Mhook_UnhookEx: %p unhooked", state.hooks[prepared.index].target);
    }
    // The trampolines stay: a thread may still be running in one.
    std::vector<Hooked> kept;
    for (std::size_t i = 0; i < state.hooks.size(); ++i)
    {
        if (!removed[i])
            kept.push_back(state.hooks[i]);
    }
    state.hooks.swap(kept);
    return static_cast<int>(batch.size());
}

extern "C" void Mhook_SetLogCallback(MhookLogCallback callback)
{
    kit().log.store(callback);
}
