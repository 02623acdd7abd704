#pragma once
#include "log/sinks/Clock.h"

#include <cstdint>
#include <string>

namespace Log::Private {

// Appends the local time of the time stamp in the strftime format, then, when asked, the
// milliseconds as three digits. False, and nothing written, when local time cannot be computed.
bool writeTime(std::wstring& out, const Clock& clock, std::int64_t time, const wchar_t* format, bool milliseconds);

// The time column of a log line, "dd hh:mm:ss.mmm": what writeTime gives for "%d %H:%M:%S."
// with milliseconds, written without reading a format on every line. Returns the end of the
// lineTimeLength units written, or nullptr, and nothing written, when local time cannot be computed.
constexpr std::size_t lineTimeLength = 15;
wchar_t* putLineTime(wchar_t* out, const Clock& clock, std::int64_t time);

// prefix + local "%Y%m%d_%H%M%S_" + milliseconds [+ "_" + three-digit counter] + extension.
std::wstring makeFileName(const Clock& clock, const std::wstring& prefix, const std::wstring& extension,
                          unsigned counter);

// "%Y-%m-%d, Time Zone = GMT+hhmm" of the time stamp, or "(unknown date)".
std::wstring makeDateText(const Clock& clock, std::int64_t time);

} // namespace Log::Private
