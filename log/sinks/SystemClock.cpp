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
    // The same second always gives the same local time: the runtime reads the time zone once.
    if (cachedLocalTime(seconds, result))
        return true;
    const __time64_t value = seconds;
    if (_localtime64_s(&result, &value) != 0)
        return false;
    rememberLocalTime(seconds, result);
    return true;
}

bool SystemClock::utcTime(std::int64_t seconds, std::tm& result) const
{
    const __time64_t value = seconds;
    return _gmtime64_s(&result, &value) == 0;
}

bool SystemClock::cachedLocalTime(std::int64_t seconds, std::tm& result) const
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return false;
    const bool hit = last_.valid && last_.seconds == seconds;
    if (hit)
        result = last_.value;
    busy_.clear(std::memory_order_release);
    return hit;
}

void SystemClock::rememberLocalTime(std::int64_t seconds, const std::tm& value) const
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return;
    last_ = {true, seconds, value};
    busy_.clear(std::memory_order_release);
}

} // namespace Log
