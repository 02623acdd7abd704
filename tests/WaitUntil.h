#pragma once
// Waits for a condition with a deadline, for tests whose outcome arrives on another thread or
// process.

#include <chrono>
#include <thread>

// True once `condition()` holds; false when it still does not at the deadline.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
