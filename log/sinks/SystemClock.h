#pragma once
#include "log/sinks/Clock.h"

#include <atomic>

namespace Log {

// The system clock and the C runtime's thread-safe time conversions.
class SystemClock : public Clock {
public:
    std::int64_t now() const override;
    // Remembers the last second it converted: log lines come many to a second, and the
    // runtime's conversion costs more than the rest of a line's time column.
    bool localTime(std::int64_t seconds, std::tm& result) const override;
    bool utcTime(std::int64_t seconds, std::tm& result) const override;

private:
    struct LastLocalTime {
        bool valid = false;
        std::int64_t seconds = 0;
        std::tm value{};
    };

    bool cachedLocalTime(std::int64_t seconds, std::tm& result) const;
    void rememberLocalTime(std::int64_t seconds, const std::tm& value) const;

    // Guards last_; a caller that finds it taken converts without the cache instead of waiting.
    mutable std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    mutable LastLocalTime last_;
};

} // namespace Log
