#pragma once
#include "log/FormatArg.h"
#include "log/Formatter.h"
#include "log/sinks/Clock.h"

#include <memory>
#include <string>
#include <string_view>

namespace Log {

// " LEVEL | thread | dd hh:mm:ss.mmm | [tag] message\n"
class FileFormatter : public Formatter {
public:
    explicit FileFormatter(std::shared_ptr<const Clock> clock);

    std::wstring format(const Record& record, const std::vector<std::string>& tagNames) override;
    // The same line handed to put in consecutive pieces (std::wstring_view), so that a sink can
    // write it out without building it first.
    template <typename Put>
    void writeLine(const Record& record, const std::vector<std::string>& tagNames, Put&& put) const;
    // The column header and its underline, two lines.
    static std::wstring header();

private:
    // " LEVEL | thread | dd hh:mm:ss.mmm | ": 1 + 5 + 3 + 10 + 3 + 15 + 3 units at most.
    static constexpr std::size_t headCapacity = 40;

    // The columns before the tags, into head; returns how many units it wrote.
    std::size_t putHead(wchar_t* head, const Record& record) const;

    std::shared_ptr<const Clock> clock_;
};

template <typename Put>
void FileFormatter::writeLine(const Record& record, const std::vector<std::string>& tagNames, Put&& put) const
{
    wchar_t head[headCapacity];
    put(std::wstring_view(head, putHead(head, record)));
    for (const auto& tag : tagNames) {
        put(std::wstring_view(L"[", 1));
        put(std::wstring_view(widen(tag)));
        put(std::wstring_view(L"] ", 2));
    }
    put(std::wstring_view(record.message));
    put(std::wstring_view(L"\n", 1));
}

} // namespace Log
