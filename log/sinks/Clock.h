#pragma once
#include <cstdint>
#include <ctime>

namespace Log {

// The clock and the local-time conversion that the file sink uses; tests give their own.
class Clock {
public:
    virtual ~Clock();
    // 100 ns units since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t now() const = 0;
    // Calendar time of the given seconds since 1970; false when it cannot be computed.
    virtual bool localTime(std::int64_t seconds, std::tm& result) const = 0;
    virtual bool utcTime(std::int64_t seconds, std::tm& result) const = 0;
};

} // namespace Log
