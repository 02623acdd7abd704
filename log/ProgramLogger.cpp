#include "log/ProgramLogger.h"

#include "log/LoggerName.h"

#include <mutex>

std::shared_ptr<Log::Logger> getLogger()
{
    struct State {
        std::recursive_mutex mutex;
        std::shared_ptr<Log::Logger> logger;
    };
    // Never destroyed: log calls may arrive while the program's static objects are destroyed.
    static State* const state = new State;
    std::lock_guard<std::recursive_mutex> lock(state->mutex);
    if (!state->logger)
        state->logger = Log::Logger::create(Log::makeLoggerName("logger", __FILE__, __LINE__), nullptr, 0);
    return state->logger;
}
