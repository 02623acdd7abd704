#include "platform/hookcore/PrepareTrampoline.h"

#include "platform/hookcore/NearAllocator.h"
#include "platform/hookcore/WritableCode.h"

namespace HookCore {

Status prepareTrampoline(std::uint8_t* target, std::size_t patchSize, TrampolineSlot*& slot, MovedCode& moved)
{
    std::size_t available = 0;
    const Status status = checkExecutable(target, available);
    if (status != Status::Ok)
        return status;
    slot = reinterpret_cast<TrampolineSlot*>(NearAllocator::instance().allocate(target));
    // No trampoline within rel32 reach of the target.
    if (slot == nullptr)
        return Status::NoNearMemory;
    return buildTrampoline(target, available, patchSize, *slot, moved);
}

} // namespace HookCore
