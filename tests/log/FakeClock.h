#pragma once
#include "log/sinks/Clock.h"

#include <atomic>
#include <cstdint>
#include <time.h>

// A settable clock whose local time is UTC shifted by a fixed offset.
class FakeClock : public Log::Clock {
public:
    static constexpr std::int64_t ticksPerSecond = 10000000;
    static constexpr std::int64_t ticksPerMillisecond = 10000;

    explicit FakeClock(std::int64_t time, std::int64_t offsetSeconds = 3 * 3600) : time(time), offset(offsetSeconds) {}

    std::int64_t now() const override { return time.load(); }
    bool localTime(std::int64_t seconds, std::tm& result) const override
    {
        if (failLocalTime)
            return false;
        const __time64_t shifted = seconds + offset;
        return _gmtime64_s(&result, &shifted) == 0;
    }
    bool utcTime(std::int64_t seconds, std::tm& result) const override
    {
        const __time64_t value = seconds;
        return _gmtime64_s(&result, &value) == 0;
    }

    std::atomic<std::int64_t> time;
    std::int64_t offset;
    std::atomic<bool> failLocalTime{false};
};
