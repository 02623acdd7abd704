#include "log/ProgramLogger.h"

#include "log/LoggerName.h"
#include "log/RecursiveMutex.h"

#include <mutex>

std::shared_ptr<Log::Logger> getLogger()
{
    struct State {
        Log::RecursiveMutex mutex;
        std::shared_ptr<Log::Logger> logger;
    };
    // Never destroyed: log calls may arrive while the program's static objects are destroyed.
    static State* const state = new State;
    std::lock_guard<Log::RecursiveMutex> lock(state->mutex);
    if (!state->logger)
        state->logger = Log::Logger::create(Log::makeLoggerName("logger", __FILE__, __LINE__), nullptr, 0);
    return state->logger;
}
