#include "log/sinks/SystemClock.h"
#include "log/sinks/TimeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int64_t ticksPerSecond = 10000000;

// The test runs with TZ=IST-5:30 (UTC+05:30, no daylight saving time), read by the C runtime.
TEST(SystemClock, DateTextCarriesTheComputedUtcOffset)
{
    const Log::SystemClock clock;
    // 2026-12-19 23:00:00 UTC is already the 20th in local time.
    const std::int64_t time = 1797721200LL * ticksPerSecond;
    EXPECT_EQ(Log::Private::makeDateText(clock, time), L"2026-12-20, Time Zone = GMT+0530");
    std::wstring text;
    ASSERT_TRUE(Log::Private::writeTime(text, clock, time + 5 * 10000, L"%d %H:%M:%S.", true));
    EXPECT_EQ(text, L"20 04:30:00.005");
}

// The line's time column is written without a format, and local time is remembered per second:
// both must give what the format gives, for a second seen again after another one too.
TEST(SystemClock, LineTimeColumnMatchesTheFormattedTimeAcrossSeconds)
{
    const Log::SystemClock clock;
    const std::int64_t second = 1797721200LL * ticksPerSecond;
    const struct {
        std::int64_t time;
        const wchar_t* column;
    } cases[] = {
        {second + 5 * 10000, L"20 04:30:00.005"},
        {second + 999 * 10000, L"20 04:30:00.999"},
        {second + ticksPerSecond, L"20 04:30:01.000"},
        {second + 5 * 10000, L"20 04:30:00.005"},
        {second + 86399 * ticksPerSecond, L"21 04:29:59.000"},
        {-10000, L"01 05:30:00.999"},
    };
    for (const auto& c : cases) {
        std::wstring formatted;
        ASSERT_TRUE(Log::Private::writeTime(formatted, clock, c.time, L"%d %H:%M:%S.", true)) << c.time;
        EXPECT_EQ(formatted, c.column) << c.time;
        wchar_t column[Log::Private::lineTimeLength];
        const wchar_t* const end = Log::Private::putLineTime(column, clock, c.time);
        ASSERT_NE(end, nullptr) << c.time;
        EXPECT_EQ(std::wstring(column, static_cast<std::size_t>(end - column)), c.column) << c.time;
    }
}

TEST(SystemClock, NowIsTheCurrentSystemTime)
{
    const Log::SystemClock clock;
    const auto now = clock.now() / ticksPerSecond;
    EXPECT_LE(std::abs(now - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

} // namespace
