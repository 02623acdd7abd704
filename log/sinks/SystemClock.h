#pragma once
#include "log/sinks/Clock.h"

namespace Log {

// The system clock and the C runtime's thread-safe time conversions.
class SystemClock : public Clock {
public:
    std::int64_t now() const override;
    bool localTime(std::int64_t seconds, std::tm& result) const override;
    bool utcTime(std::int64_t seconds, std::tm& result) const override;
};

} // namespace Log
