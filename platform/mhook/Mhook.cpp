#include "platform/mhook/Mhook.h"

#include "platform/hookcore/PatchBatch.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

using namespace HookCore;

namespace {

constexpr std::size_t patchSize = sizeof(AbsoluteJump);

struct Kit {
    std::mutex mutex;
    std::vector<Hook> hooks;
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

Status prepareHook(MhookHookEntry& entry, PatchBatch& batch)
{
    entry.hooked = 0;
    Hook hook;
    const Status status = batch.prepareHook(kit().hooks, entry.function, entry.replacement, patchSize, hook);
    if (status != Status::Ok)
        return status;
    const AbsoluteJump jump = makeAbsoluteJump(entry.replacement);
    std::memcpy(hook.patch, &jump, patchSize);
    return batch.addInstall(hook, entry.function);
}

Status prepareUnhook(MhookUnhookEntry& entry, PatchBatch& batch)
{
    entry.unhooked = 0;
    if (entry.function == nullptr)
        return Status::NullArgument;
    const Hook* hook = nullptr;
    const Status status = batch.findHook(kit().hooks, *entry.function, nullptr, hook);
    if (status != Status::Ok)
        return status;
    return batch.addRemove(*hook, entry.function);
}

void markHooked(MhookHookEntry& entry, const Hook& hook)
{
    entry.hooked = 1;
    report("mhooks: Mhook_SetHookEx: %p hooked: trampoline %p, %d bytes moved", hook.target, hook.slot->code,
           static_cast<int>(hook.moved.length));
}

void markUnhooked(MhookUnhookEntry& entry, const Hook& hook)
{
    entry.unhooked = 1;
    report("mhooks: Mhook_UnhookEx: %p unhooked", hook.target);
}

// What one of the kit's calls says about its batch.
struct BatchTexts {
    const char* start;   // %d: the number of entries
    const char* refused; // %p: the entry's function, %s: why
    const char* failed;  // %s: why nothing was written
    const char* done;    // %d of %d written, %d other threads suspended; null: nothing said
};

// Prepares every entry it can, writes them all as one batch and marks each written entry; returns
// the number written.
template <typename Entry>
int runBatch(Entry* entries, int count, const BatchTexts& texts, Status (*prepare)(Entry&, PatchBatch&),
             void (*mark)(Entry&, const Hook&))
{
    if (entries == nullptr || count <= 0)
        return 0;
    Kit& state = kit();
    std::lock_guard<std::mutex> lock(state.mutex);
    report(texts.start, count);

    PatchBatch batch;
    std::vector<Entry*> batched; // the entry of each change of the batch
    for (int i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        const Status status = prepare(entry, batch);
        if (status != Status::Ok) {
            report(texts.refused, entry.function ? *entry.function : nullptr, statusText(status));
            continue;
        }
        batched.push_back(&entry);
    }
    if (batch.empty())
        return 0;

    const Status status = batch.commit(state.hooks);
    if (status != Status::Ok) {
        report(texts.failed, statusText(status));
        return 0;
    }
    for (std::size_t i = 0; i < batched.size(); ++i)
        mark(*batched[i], batch.changes()[i].hook);
    if (texts.done != nullptr)
        report(texts.done, static_cast<int>(batch.size()), count, static_cast<int>(batch.suspendedThreads()));
    return static_cast<int>(batch.size());
}

} // namespace

extern "C" int Mhook_SetHookEx(MhookHookEntry* entries, int count)
{
    const BatchTexts texts{"mhooks: Mhook_SetHookEx: %d function(s) to hook",
                           "mhooks: Mhook_SetHookEx: %p not hooked: %s", "mhooks: Mhook_SetHookEx: nothing hooked: %s",
                           "mhooks: Mhook_SetHookEx: %d of %d hooked, %d other thread(s) suspended"};
    return runBatch(entries, count, texts, prepareHook, markHooked);
}

extern "C" int Mhook_UnhookEx(MhookUnhookEntry* entries, int count)
{
    const BatchTexts texts{"mhooks: Mhook_UnhookEx: %d function(s) to unhook",
                           "mhooks: Mhook_UnhookEx: %p not unhooked: %s",
                           "mhooks: Mhook_UnhookEx: nothing unhooked: %s", nullptr};
    return runBatch(entries, count, texts, prepareUnhook, markUnhooked);
}

extern "C" void Mhook_SetLogCallback(MhookLogCallback callback)
{
    kit().log.store(callback);
}
