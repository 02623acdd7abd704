#include "platform/hookcore/NearAllocator.h"

#include <windows.h>

namespace HookCore {

namespace {

constexpr std::uintptr_t blockSize = 0x10000; // the allocation granularity of VirtualAlloc

std::uintptr_t distance(std::uintptr_t a, std::uintptr_t b)
{
    return a > b ? a - b : b - a;
}

std::uintptr_t alignDown(std::uintptr_t value)
{
    return value & ~(blockSize - 1);
}
std::uintptr_t alignUp(std::uintptr_t value)
{
    return alignDown(value + blockSize - 1);
}

// The nearest free 64 KB-aligned block at or above from, or 0.
std::uintptr_t freeBlockAbove(std::uintptr_t from, std::uintptr_t limit)
{
    std::uintptr_t address = alignUp(from);
    while (address < limit) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) == 0)
            return 0;
        const auto regionEnd = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (info.State == MEM_FREE && alignUp(address) + blockSize <= regionEnd)
            return alignUp(address);
        address = alignUp(regionEnd);
    }
    return 0;
}

// The nearest free 64 KB-aligned block below from, or 0.
std::uintptr_t freeBlockBelow(std::uintptr_t from, std::uintptr_t limit)
{
    std::uintptr_t address = alignDown(from);
    while (address >= limit + blockSize) {
        const std::uintptr_t probe = address - blockSize;
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<void*>(probe), &info, sizeof info) == 0)
            return 0;
        const auto regionBase = reinterpret_cast<std::uintptr_t>(info.BaseAddress);
        const auto regionEnd = regionBase + info.RegionSize;
        if (info.State == MEM_FREE && regionBase <= probe && probe + blockSize <= regionEnd)
            return probe;
        if (info.State == MEM_FREE)
            address = probe; // the free region ends inside this block: try the one below
        else
            address = alignDown(reinterpret_cast<std::uintptr_t>(info.AllocationBase != nullptr ? info.AllocationBase
                                                                                                : info.BaseAddress));
    }
    return 0;
}

} // namespace

NearAllocator& NearAllocator::instance()
{
    static NearAllocator allocator;
    return allocator;
}

std::uint8_t* NearAllocator::allocate(const void* target)
{
    const auto address = reinterpret_cast<std::uintptr_t>(target);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& block : blocks_) {
        const auto base = reinterpret_cast<std::uintptr_t>(block.base);
        if (block.used + slotSize <= blockSize && distance(base, address) + blockSize <= reach) {
            std::uint8_t* slot = block.base + block.used;
            block.used += slotSize;
            return slot;
        }
    }
    std::uint8_t* base = reserveBlockNear(address);
    // Nothing free within reach: the target cannot be given a trampoline.
    if (base == nullptr)
        return nullptr;
    blocks_.push_back({base, slotSize});
    return base;
}

std::uint8_t* NearAllocator::reserveBlockNear(std::uintptr_t target)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const auto lowest = reinterpret_cast<std::uintptr_t>(system.lpMinimumApplicationAddress);
    const auto highest = reinterpret_cast<std::uintptr_t>(system.lpMaximumApplicationAddress);
    const std::uintptr_t low = target > lowest + reach ? target - reach : lowest;
    const std::uintptr_t high = highest - target > reach ? target + reach : highest;

    // A block found free may be taken by another thread before VirtualAlloc: look again then.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uintptr_t above = freeBlockAbove(target, high);
        const std::uintptr_t below = freeBlockBelow(target, low);
        if (above == 0 && below == 0)
            return nullptr;
        std::uintptr_t first = above;
        std::uintptr_t second = below;
        if (above == 0 || (below != 0 && distance(below, target) < distance(above, target)))
            std::swap(first, second);
        for (std::uintptr_t candidate : {first, second}) {
            if (candidate == 0 || distance(candidate, target) + blockSize > reach)
                continue;
            void* block = VirtualAlloc(reinterpret_cast<void*>(candidate), blockSize, MEM_RESERVE | MEM_COMMIT,
                                       PAGE_EXECUTE_READWRITE);
            if (block != nullptr)
                return static_cast<std::uint8_t*>(block);
        }
    }
    return nullptr;
}

} // namespace HookCore
