#pragma once
#include "log/Formatter.h"
#include "log/sinks/Clock.h"

#include <memory>
#include <string>

namespace Log {

// " LEVEL | thread | dd hh:mm:ss.mmm | [tag] message\n"
class FileFormatter : public Formatter {
public:
    explicit FileFormatter(std::shared_ptr<const Clock> clock);

    std::wstring format(const Record& record, const std::vector<std::string>& tagNames) override;
    // The same line appended to out, so that a sink can reuse one buffer for all its lines.
    void append(std::wstring& out, const Record& record, const std::vector<std::string>& tagNames) const;
    // The column header and its underline, two lines.
    static std::wstring header();

private:
    std::shared_ptr<const Clock> clock_;
};

} // namespace Log
