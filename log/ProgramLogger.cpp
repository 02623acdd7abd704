#include "log/ProgramLogger.h"

#include "log/LoggerName.h"
#include "log/RecursiveMutex.h"

#include <atomic>
#include <mutex>

std::shared_ptr<Log::Logger> getLogger()
{
    struct State {
        Log::RecursiveMutex mutex;
        std::shared_ptr<Log::Logger> logger;
        // Set once the logger exists; from then on it never changes, so readers need no lock.
        std::atomic<bool> made{false};
    };
    // Never destroyed: log calls may arrive while the program's static objects are destroyed.
    static State* const state = new State;
    if (state->made.load(std::memory_order_acquire))
        return state->logger;
    std::lock_guard<Log::RecursiveMutex> lock(state->mutex);
    if (!state->logger) {
        state->logger = Log::Logger::create(Log::makeLoggerName("logger", __FILE__, __LINE__), nullptr, 0);
        state->made.store(true, std::memory_order_release);
    }
    return state->logger;
}
