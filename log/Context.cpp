#include "log/Context.h"

#include <windows.h>

namespace Log {
namespace {

// Read once when the library is loaded; every context copies it.
const std::uint32_t currentProcessId = GetCurrentProcessId();

// FILETIME counts from 1601-01-01; this is 1970-01-01 in that count.
constexpr std::int64_t unixEpochAsFileTime = 116444736000000000LL;

} // namespace

std::int64_t systemTimeNow() noexcept
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks - unixEpochAsFileTime;
}

Context::Context(const char* file, std::uint32_t line) noexcept
    : Context(file, line, systemTimeNow())
{
}

Context::Context(const char* file, std::uint32_t line, std::int64_t time) noexcept
    : file(file), line(line), time(time), processId(currentProcessId), threadId(GetCurrentThreadId())
{
}

} // namespace Log
