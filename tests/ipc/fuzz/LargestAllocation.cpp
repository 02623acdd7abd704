#include "tests/ipc/fuzz/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> largest{0};

void record(std::size_t size) noexcept
{
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
} // namespace

// The compact protocol grows its string buffer with realloc; the program is linked with
// --wrap=realloc so that those calls come here too.
extern "C" void* __real_realloc(void* memory, std::size_t size);
extern "C" void* __wrap_realloc(void* memory, std::size_t size)
{
    record(size);
    return __real_realloc(memory, size);
}

namespace LargestAllocation {
void reset() noexcept
{
    largest = 0;
}
std::size_t get() noexcept
{
    return largest.load();
}
} // namespace LargestAllocation

void* operator new(std::size_t size)
{
    record(size);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
