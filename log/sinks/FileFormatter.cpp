#include "log/sinks/FileFormatter.h"

#include "log/FormatArg.h"
#include "log/sinks/TimeText.h"

namespace Log {
namespace {

// The level and thread columns: " LEVEL | thread | ", at most 1 + 5 + 3 + 10 + 3 units.
constexpr std::size_t headColumnsCapacity = 24;

wchar_t* putPadded(wchar_t* out, const wchar_t* value, std::size_t length, std::size_t width)
{
    for (std::size_t i = 0; i < length; ++i)
        *out++ = value[i];
    for (std::size_t i = length; i < width; ++i)
        *out++ = L' ';
    return out;
}

wchar_t* putSeparator(wchar_t* out)
{
    *out++ = L' ';
    *out++ = L'|';
    *out++ = L' ';
    return out;
}

wchar_t* putThreadId(wchar_t* out, std::uint32_t threadId)
{
    wchar_t digits[10];
    std::size_t count = 0;
    do {
        digits[sizeof(digits) / sizeof(digits[0]) - ++count] = static_cast<wchar_t>(L'0' + threadId % 10);
        threadId /= 10;
    } while (threadId != 0);
    return putPadded(out, digits + sizeof(digits) / sizeof(digits[0]) - count, count, 6);
}

// Built in a local array and appended at once: many small appends to the line cost more.
void appendHeadColumns(std::wstring& out, const Record& record)
{
    wchar_t columns[headColumnsCapacity];
    wchar_t* next = columns;
    *next++ = L' ';
    const std::wstring level = levelName(record.level);
    next = putPadded(next, level.data(), level.size(), 5);
    next = putSeparator(next);
    next = putThreadId(next, record.context.threadId);
    next = putSeparator(next);
    out.append(columns, static_cast<std::size_t>(next - columns));
}

} // namespace

FileFormatter::FileFormatter(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

std::wstring FileFormatter::format(const Record& record, const std::vector<std::string>& tagNames)
{
    std::wstring line;
    line.reserve(40 + record.message.size());
    append(line, record, tagNames);
    return line;
}

void FileFormatter::append(std::wstring& out, const Record& record, const std::vector<std::string>& tagNames) const
{
    appendHeadColumns(out, record);
    if (!Private::writeTime(out, *clock_, record.context.time, L"%d %H:%M:%S.", true))
        out.append(L"(unknown)", 9);
    out.append(L" | ", 3);
    for (const auto& tag : tagNames) {
        out += L'[';
        out += widen(tag);
        out.append(L"] ", 2);
    }
    out += record.message;
    out += L'\n';
}

std::wstring FileFormatter::header()
{
    return L" Level | Thread | Day and time    | Message\n" + std::wstring(44, L'-') + L'\n';
}

} // namespace Log
