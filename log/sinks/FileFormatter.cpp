#include "log/sinks/FileFormatter.h"

#include "log/CopyUnits.h"
#include "log/FormatArg.h"
#include "log/sinks/TimeText.h"

namespace Log {
namespace {

// " LEVEL | thread | dd hh:mm:ss.mmm | ": 1 + 5 + 3 + 10 + 3 + 15 + 3 units at most.
constexpr std::size_t headColumnsCapacity = 40;

wchar_t* putPadded(wchar_t* out, std::wstring_view value, std::size_t width)
{
    for (const wchar_t c : value)
        *out++ = c;
    for (std::size_t i = value.size(); i < width; ++i)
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
    wchar_t* const end = digits + sizeof(digits) / sizeof(digits[0]);
    wchar_t* begin = end;
    do {
        *--begin = static_cast<wchar_t>(L'0' + threadId % 10);
        threadId /= 10;
    } while (threadId != 0);
    return putPadded(out, std::wstring_view(begin, static_cast<std::size_t>(end - begin)), 6);
}

// The columns before the tags, built in a local array and appended at once: every piece of a
// line appended on its own costs more than building it.
void appendHeadColumns(std::wstring& out, const Clock& clock, const Record& record)
{
    static_assert(Private::lineTimeLength <= 15, "time column fits the head");
    wchar_t columns[headColumnsCapacity];
    wchar_t* next = columns;
    *next++ = L' ';
    next = putPadded(next, levelText(record.level), 5);
    next = putSeparator(next);
    next = putThreadId(next, record.context.threadId);
    next = putSeparator(next);
    if (wchar_t* const end = Private::putLineTime(next, clock, record.context.time))
        next = end;
    else
        next = putPadded(next, L"(unknown)", 9);
    next = putSeparator(next);
    Private::appendUnits(out, columns, static_cast<std::size_t>(next - columns));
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
    appendHeadColumns(out, *clock_, record);
    for (const auto& tag : tagNames) {
        out += L'[';
        out += widen(tag);
        out.append(L"] ", 2);
    }
    Private::appendUnits(out, record.message.data(), record.message.size());
    out += L'\n';
}

std::wstring FileFormatter::header()
{
    return L" Level | Thread | Day and time    | Message\n" + std::wstring(44, L'-') + L'\n';
}

} // namespace Log
