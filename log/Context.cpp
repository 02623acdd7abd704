#include "log/Context.h"

#include <windows.h>

namespace Log {
namespace {

// Read once when the library is loaded; every context copies it.
const std::uint32_t currentProcessId = GetCurrentProcessId();

// FILETIME counts from 1601-01-01; this is 1970-01-01 in that count.
constexpr std::int64_t unixEpochAsFileTime = 116444736000000000LL;

using PreciseSystemTime = LONGLONG(WINAPI*)();

// The system library's own precise clock, which GetSystemTimePreciseAsFileTime reads through two
// more libraries; right after a log line's write to the disk those layers cost a log call as
// much as the clock read itself.
PreciseSystemTime findPreciseSystemTime() noexcept
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll)
        return nullptr;
    return reinterpret_cast<PreciseSystemTime>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetSystemTimePrecise")));
}

// Null until this file's objects are made, and where the system lacks the function.
const PreciseSystemTime preciseSystemTime = findPreciseSystemTime();

} // namespace

std::int64_t systemTimeNow() noexcept
{
    if (preciseSystemTime)
        return preciseSystemTime() - unixEpochAsFileTime;
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks - unixEpochAsFileTime;
}

Context::Context(const char* file, std::uint32_t line) noexcept : Context(file, line, systemTimeNow()) {}

Context::Context(const char* file, std::uint32_t line, std::int64_t time) noexcept
    : file(file), line(line), time(time), processId(currentProcessId), threadId(GetCurrentThreadId())
{
}

} // namespace Log
