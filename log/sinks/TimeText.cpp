#include "log/sinks/TimeText.h"

#include <cwchar>

namespace Log::Private {
namespace {

constexpr std::int64_t ticksPerSecond = 10000000;
constexpr std::int64_t ticksPerMillisecond = 10000;

// Seconds of a time stamp, by truncating division.
std::int64_t secondsOf(std::int64_t time)
{
    return time / ticksPerSecond;
}

// Milliseconds within the second of a time stamp, 0 to 999 also before 1970.
int millisecondsOf(std::int64_t time)
{
    const auto millis = static_cast<int>((time / ticksPerMillisecond) % 1000);
    return millis < 0 ? millis + 1000 : millis;
}

// Seconds since 1970 of a broken-down time read as if it were UTC.
std::int64_t secondsOf(const std::tm& time)
{
    // Days from the civil date (proleptic Gregorian calendar).
    std::int64_t year = time.tm_year + 1900;
    const unsigned month = static_cast<unsigned>(time.tm_mon + 1);
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(time.tm_mday) - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
    return days * 86400 + time.tm_hour * 3600 + time.tm_min * 60 + time.tm_sec;
}

wchar_t* putDigits(wchar_t* out, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<wchar_t>(L'0' + value % 10);
    return out + width;
}

void appendDigits(std::wstring& out, std::int64_t value, int width)
{
    wchar_t digits[8];
    out.append(digits, static_cast<std::size_t>(putDigits(digits, value, width) - digits));
}

// strftime for the conversions that log lines and names use; any other goes to the runtime.
// The runtime's wcsftime costs more than the rest of a log line together.
void appendFormatted(std::wstring& out, const wchar_t* format, const std::tm& time)
{
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        switch (p[1]) {
        case L'Y': appendDigits(out, time.tm_year + 1900, 4); break;
        case L'm': appendDigits(out, time.tm_mon + 1, 2); break;
        case L'd': appendDigits(out, time.tm_mday, 2); break;
        case L'H': appendDigits(out, time.tm_hour, 2); break;
        case L'M': appendDigits(out, time.tm_min, 2); break;
        case L'S': appendDigits(out, time.tm_sec, 2); break;
        case L'%': out += L'%'; break;
        default: {
            if (p[1] == L'\0')
                return;
            const wchar_t conversion[3] = {L'%', p[1], L'\0'};
            wchar_t buffer[128];
            out.append(buffer, std::wcsftime(buffer, sizeof(buffer) / sizeof(buffer[0]), conversion, &time));
        }
        }
        ++p;
    }
}

} // namespace

bool writeTime(std::wstring& out, const Clock& clock, std::int64_t time, const wchar_t* format, bool milliseconds)
{
    std::tm local{};
    if (!clock.localTime(secondsOf(time), local))
        return false;
    appendFormatted(out, format, local);
    if (milliseconds)
        appendDigits(out, millisecondsOf(time), 3);
    return true;
}

wchar_t* putLineTime(wchar_t* out, const Clock& clock, std::int64_t time)
{
    std::tm local{};
    if (!clock.localTime(secondsOf(time), local))
        return nullptr;
    out = putDigits(out, local.tm_mday, 2);
    *out++ = L' ';
    out = putDigits(out, local.tm_hour, 2);
    *out++ = L':';
    out = putDigits(out, local.tm_min, 2);
    *out++ = L':';
    out = putDigits(out, local.tm_sec, 2);
    *out++ = L'.';
    return putDigits(out, millisecondsOf(time), 3);
}

std::wstring makeFileName(const Clock& clock, const std::wstring& prefix, const std::wstring& extension,
                          unsigned counter)
{
    std::wstring name = prefix;
    writeTime(name, clock, clock.now(), L"%Y%m%d_%H%M%S_", true);
    if (counter > 0) {
        name += L'_';
        appendDigits(name, counter, 3);
    }
    name += extension;
    return name;
}

std::wstring makeDateText(const Clock& clock, std::int64_t time)
{
    std::wstring text;
    const std::int64_t seconds = secondsOf(time);
    std::tm local{};
    std::tm utc{};
    // The runtime's "%z" writes a zone name, so the offset is computed from the two conversions.
    if (!clock.localTime(seconds, local) || !clock.utcTime(seconds, utc))
        return L"(unknown date)";
    writeTime(text, clock, time, L"%Y-%m-%d, Time Zone = GMT", false);
    const std::int64_t offset = (secondsOf(local) - secondsOf(utc)) / 60;
    text += offset < 0 ? L'-' : L'+';
    const std::int64_t minutes = offset < 0 ? -offset : offset;
    appendDigits(text, minutes / 60 % 100, 2);
    appendDigits(text, minutes % 60, 2);
    return text;
}

} // namespace Log::Private
