#pragma once
#include <cstdint>

namespace Log {

// Where and when one log event happened.
struct Context {
    // file: a string literal with static lifetime; it is kept as a pointer, never copied.
    Context(const char* file, std::uint32_t line) noexcept;
    // Same, with a time stamp given by the caller (100 ns units since 1970-01-01 UTC).
    Context(const char* file, std::uint32_t line, std::int64_t time) noexcept;

    const char* file;
    std::uint32_t line;
    std::int64_t time;
    std::uint32_t processId;
    std::uint32_t threadId;
};

// The system clock in 100 ns units since 1970-01-01 00:00:00 UTC.
std::int64_t systemTimeNow() noexcept;

} // namespace Log
