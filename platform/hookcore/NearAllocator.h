#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace HookCore {

// Executable memory within reach of a rel32 from the code it serves. Blocks of 64 KB are carved
// into fixed slots that are never freed: a thread may still be running in a trampoline long after
// its hook is gone. One instance per process, shared by both kits.
class NearAllocator {
public:
    static constexpr std::size_t slotSize = 128;
    // Slots stay this close to their target, leaving room for the target's own RIP-relative
    // operands to reach their data from the slot.
    static constexpr std::uint64_t reach = 0x40000000;

    static NearAllocator& instance();

    // A zeroed slot within reach of target, or null when there is no free memory near it.
    std::uint8_t* allocate(const void* target);

private:
    struct Block {
        std::uint8_t* base;
        std::size_t used;
    };

    std::uint8_t* reserveBlockNear(std::uintptr_t target);

    std::mutex mutex_;
    std::vector<Block> blocks_;
};

} // namespace HookCore
