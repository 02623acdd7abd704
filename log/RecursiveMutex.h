#pragma once
#include <atomic>
#include <windows.h>

namespace Log {

// A recursive mutex over a critical section. A log call locks the same logger again on its
// way (log, dispatch, delivery); re-entry here costs no atomic operation. The runtime's
// pthread-based std::recursive_mutex, and slim reader/writer locks under Wine, cost several
// times more per lock.
class RecursiveMutex {
public:
    RecursiveMutex() noexcept { InitializeCriticalSection(&section_); }
    ~RecursiveMutex() { DeleteCriticalSection(&section_); }
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock() noexcept
    {
        const DWORD self = GetCurrentThreadId();
        // Only the owning thread can find its own id here, so a relaxed read is exact.
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        EnterCriticalSection(&section_);
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }

    bool try_lock() noexcept
    {
        const DWORD self = GetCurrentThreadId();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
        if (!TryEnterCriticalSection(&section_))
            return false;
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void unlock() noexcept
    {
        if (--depth_ != 0)
            return;
        owner_.store(0, std::memory_order_relaxed);
        LeaveCriticalSection(&section_);
    }

private:
    CRITICAL_SECTION section_;
    std::atomic<DWORD> owner_{0};
    unsigned depth_ = 0;
};

} // namespace Log
