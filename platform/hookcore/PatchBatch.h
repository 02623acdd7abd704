#pragma once

#include "platform/hookcore/Hook.h"
#include "platform/hookcore/Status.h"
#include "platform/hookcore/WritableCode.h"

#include <cstddef>
#include <vector>

namespace HookCore {

// The hooks and unhooks of one kit call, written together under one suspension of the process's
// other threads. Each target is made writable as it is added; its protection comes back when the
// batch is committed or cleared, in the reverse order it was changed, because targets may share a
// page.
class PatchBatch {
public:
    struct Change {
        bool install; // true: write the hook's jump; false: put the target's bytes back
        Hook hook;
        void** variable; // receives the trampoline (install) or the target (remove)
    };

    PatchBatch() = default;
    ~PatchBatch();
    PatchBatch(const PatchBatch&) = delete;
    PatchBatch& operator=(const PatchBatch&) = delete;

    // Checks that *function is a new target, neither hooked (installed) nor in this batch, and
    // moves its first patchSize bytes into a trampoline. The kit then writes the hook's patch
    // (and relay) and adds it.
    Status prepareHook(const std::vector<Hook>& installed, void* const* function, void* replacement,
                       std::size_t patchSize, Hook& hook) const;

    // Finds the installed hook whose trampoline is trampoline (and, when replacement is not null,
    // whose replacement it is), not yet queued in this batch, with our jump still in place.
    Status findHook(const std::vector<Hook>& installed, const void* trampoline, const void* replacement,
                    const Hook*& found) const;

    // Queue a change, making its target writable; nothing is queued when that fails.
    Status addInstall(const Hook& hook, void** variable);
    Status addRemove(const Hook& hook, void** variable);

    bool empty() const { return changes_.empty(); }
    std::size_t size() const { return changes_.size(); }
    const std::vector<Change>& changes() const { return changes_; }

    // Holds the other threads still while every change is written, gives the code its protection
    // back, and brings installed up to date. Writes nothing, and returns why, when the other
    // threads could not be listed. The changes stay readable until clear.
    Status commit(std::vector<Hook>& installed);

    // The number of other threads the commit held still.
    std::size_t suspendedThreads() const { return suspendedThreads_; }

    // Gives back the protection of what was not committed and forgets every change.
    void clear();

private:
    Status add(bool install, const Hook& hook, void** variable);
    bool queued(const std::uint8_t* target) const;
    void restoreProtection();

    std::vector<Change> changes_;
    std::vector<WritableCode> writable_;
    std::size_t suspendedThreads_ = 0;
};

} // namespace HookCore
