#include "platform/hookcore/PatchBatch.h"

#include "platform/hookcore/PrepareTrampoline.h"
#include "platform/hookcore/ThreadSuspender.h"

#include <windows.h>

#include <cstring>

namespace HookCore {

PatchBatch::~PatchBatch()
{
    restoreProtection();
}

Status PatchBatch::prepareHook(const std::vector<Hook>& installed, void* const* function, void* replacement,
                               std::size_t patchSize, Hook& hook) const
{
    // Nothing to hook, or nowhere to send its calls.
    if (function == nullptr || *function == nullptr || replacement == nullptr)
        return Status::NullArgument;
    auto* target = static_cast<std::uint8_t*>(*function);
    for (const auto& other : installed) {
        // Hooking our own jump would move it into a trampoline.
        if (other.target == target)
            return Status::AlreadyHooked;
    }
    // The same target twice in one batch.
    if (queued(target))
        return Status::AlreadyHooked;
    hook.target = target;
    hook.replacement = replacement;
    hook.patchSize = patchSize;
    return prepareTrampoline(target, patchSize, hook.slot, hook.moved);
}

Status PatchBatch::findHook(const std::vector<Hook>& installed, const void* trampoline, const void* replacement,
                            const Hook*& found) const
{
    for (const auto& hook : installed) {
        if (hook.slot->code != trampoline || (replacement != nullptr && hook.replacement != replacement))
            continue;
        // The same hook twice in one batch.
        if (queued(hook.target))
            return Status::NotHooked;
        if (!hook.patchIntact())
            return Status::CodeChanged;
        found = &hook;
        return Status::Ok;
    }
    return Status::NotHooked;
}

Status PatchBatch::addInstall(const Hook& hook, void** variable)
{
    FlushInstructionCache(GetCurrentProcess(), hook.slot, sizeof *hook.slot);
    return add(true, hook, variable);
}

Status PatchBatch::addRemove(const Hook& hook, void** variable)
{
    return add(false, hook, variable);
}

Status PatchBatch::add(bool install, const Hook& hook, void** variable)
{
    WritableCode writable(hook.target, hook.patchSize);
    if (writable.status() != Status::Ok)
        return writable.status();
    writable_.push_back(std::move(writable));
    changes_.push_back(Change{install, hook, variable});
    return Status::Ok;
}

bool PatchBatch::queued(const std::uint8_t* target) const
{
    for (const auto& change : changes_) {
        if (change.hook.target == target)
            return true;
    }
    return false;
}

Status PatchBatch::commit(std::vector<Hook>& installed)
{
    // Reserved first: nothing may allocate while the other threads are suspended.
    installed.reserve(installed.size() + changes_.size());
    ThreadSuspender threads;
    if (threads.status() != Status::Ok) {
        restoreProtection();
        return threads.status();
    }
    threads.suspend();
    for (const auto& change : changes_) {
        const Hook& hook = change.hook;
        if (change.install) {
            // The trampoline is published before the jump exists, so a replacement never sees the target.
            *change.variable = hook.slot->code;
            std::memcpy(hook.target, hook.patch, hook.patchSize);
            threads.moveOutOf(hook.target, hook.moved, hook.slot->code);
        } else {
            // The original bytes come back before the variable does, so no replacement calls itself.
            std::memcpy(hook.target, hook.moved.original, hook.patchSize);
            *change.variable = hook.target;
        }
    }
    threads.resume();
    suspendedThreads_ = threads.count();
    restoreProtection();

    for (const auto& change : changes_) {
        if (change.install) {
            installed.push_back(change.hook);
            continue;
        }
        // The trampoline stays: a thread may still be running in it.
        for (auto it = installed.begin(); it != installed.end(); ++it) {
            if (it->target == change.hook.target) {
                installed.erase(it);
                break;
            }
        }
    }
    return Status::Ok;
}

void PatchBatch::clear()
{
    restoreProtection();
    changes_.clear();
    suspendedThreads_ = 0;
}

void PatchBatch::restoreProtection()
{
    while (!writable_.empty())
        writable_.pop_back();
}

} // namespace HookCore
