#include "log/sinks/SystemClock.h"

#include "log/Context.h"

#include <time.h>

namespace Log {

Clock::~Clock() = default;

std::int64_t SystemClock::now() const
{
    return systemTimeNow();
}

bool SystemClock::localTime(std::int64_t seconds, std::tm& result) const
{
    const __time64_t value = seconds;
    return _localtime64_s(&result, &value) == 0;
}

bool SystemClock::utcTime(std::int64_t seconds, std::tm& result) const
{
    const __time64_t value = seconds;
    return _gmtime64_s(&result, &value) == 0;
}

} // namespace Log
