// Starts logging into the folder given as its argument and returns from main without
// shutting logging down, as the overlay library does when the game exits.
#include "log/Core.h"
#include "log/Log.h"
#include "log/sinks/FileSink.h"

namespace {

// Constructed before any other static object, so destroyed after the session has ended.
struct LateLog {
    ~LateLog() { LOG_ERROR(L"after the session end %1", 3); }
};
LateLog lateLog __attribute__((init_priority(101)));

// Made during main, so destroyed before the library's static objects.
struct EarlyLog {
    ~EarlyLog() { LOG_ERROR(L"static before the session end %1", 2); }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    auto sink = std::make_shared<Log::FileSink>(argv[1]);
    sink->setAutoFlush(true);
    sink->open();
    core->rootLogger()->addSink(sink);
    static EarlyLog earlyLog;
    LOG_INFO(L"in main %1", 1);
    return 0;
}
