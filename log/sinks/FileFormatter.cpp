#include "log/sinks/FileFormatter.h"

#include "log/CopyUnits.h"
#include "log/sinks/TimeText.h"

namespace Log {
namespace {

wchar_t* putPadded(wchar_t* out, std::wstring_view value, std::size_t width)
{
    // Not a loop of its own: the compiler would make it a call of the runtime's memcpy.
    Private::copyUnits(out, value.data(), value.size());
    out += value.size();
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

} // namespace

FileFormatter::FileFormatter(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

std::wstring FileFormatter::format(const Record& record, const std::vector<std::string>& tagNames)
{
    std::wstring line;
    line.reserve(headCapacity + record.message.size() + 1);
    writeLine(record, tagNames,
              [&](std::wstring_view piece) { Private::appendUnits(line, piece.data(), piece.size()); });
    return line;
}

std::size_t FileFormatter::putHead(wchar_t* head, const Record& record) const
{
    static_assert(1 + 5 + 3 + 10 + 3 + Private::lineTimeLength + 3 <= headCapacity, "the head fits");
    wchar_t* next = head;
    *next++ = L' ';
    next = putPadded(next, levelText(record.level), 5);
    next = putSeparator(next);
    next = putThreadId(next, record.context.threadId);
    next = putSeparator(next);
    if (wchar_t* const end = Private::putLineTime(next, *clock_, record.context.time))
        next = end;
    else
        next = putPadded(next, std::wstring_view(L"(unknown)", 9), 9);
    next = putSeparator(next);
    return static_cast<std::size_t>(next - head);
}

std::wstring FileFormatter::header()
{
    return L" Level | Thread | Day and time    | Message\n" + std::wstring(44, L'-') + L'\n';
}

} // namespace Log
