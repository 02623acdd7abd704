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

TEST(SystemClock, NowIsTheCurrentSystemTime)
{
    const Log::SystemClock clock;
    const auto now = clock.now() / ticksPerSecond;
    EXPECT_LE(std::abs(now - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

} // namespace
