#pragma once
#include <windows.h>

namespace Log {

// A recursive mutex over a critical section: log calls take several locks each, and the
// runtime's pthread-based std::recursive_mutex costs several times more per lock.
class RecursiveMutex {
public:
    RecursiveMutex() noexcept { InitializeCriticalSection(&section_); }
    ~RecursiveMutex() { DeleteCriticalSection(&section_); }
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock() noexcept { EnterCriticalSection(&section_); }
    bool try_lock() noexcept { return TryEnterCriticalSection(&section_) != FALSE; }
    void unlock() noexcept { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

} // namespace Log
