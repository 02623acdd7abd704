#include "log/sinks/FileFormatter.h"

#include "log/FormatArg.h"
#include "log/sinks/TimeText.h"

namespace Log {
namespace {

void appendPadded(std::wstring& out, const std::wstring& value, std::size_t width)
{
    out += value;
    if (value.size() < width)
        out.append(width - value.size(), L' ');
}

} // namespace

FileFormatter::FileFormatter(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

std::wstring FileFormatter::format(const Record& record, const std::vector<std::string>& tagNames)
{
    std::wstring line;
    line.reserve(40 + record.message.size());
    line += L' ';
    appendPadded(line, levelName(record.level), 5);
    line += L" | ";
    appendPadded(line, formatArg(record.context.threadId), 6);
    line += L" | ";
    if (!Private::writeTime(line, *clock_, record.context.time, L"%d %H:%M:%S.", true))
        line += L"(unknown)";
    line += L" | ";
    for (const auto& tag : tagNames) {
        line += L'[';
        line += widen(tag);
        line += L"] ";
    }
    line += record.message;
    line += L'\n';
    return line;
}

std::wstring FileFormatter::header()
{
    return L" Level | Thread | Day and time    | Message\n" + std::wstring(44, L'-') + L'\n';
}

} // namespace Log
