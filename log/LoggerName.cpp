#include "log/LoggerName.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Log {
namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Elements as a Windows path splits: drive ("D:"), root separator, then the names.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') {
        elements.push_back(path.substr(0, 2));
        pos = 2;
    }
    if (pos < path.size() && isSeparator(path[pos])) {
        elements.push_back(path.substr(pos, 1));
        while (pos < path.size() && isSeparator(path[pos]))
            ++pos;
    }
    while (pos < path.size()) {
        const std::size_t end =
            std::find_if(path.begin() + static_cast<std::ptrdiff_t>(pos), path.end(), isSeparator) - path.begin();
        elements.push_back(path.substr(pos, end - pos));
        pos = end;
        while (pos < path.size() && isSeparator(path[pos]))
            ++pos;
    }
    return elements;
}

} // namespace

std::string makeLoggerName(const char* prefix, const char* path, std::uint32_t line)
{
    const auto elements = splitPath(path ? path : "");
    const std::size_t first = elements.size() > 3 ? elements.size() - 3 : 0;
    std::string joined;
    for (std::size_t i = first; i < elements.size(); ++i) {
        if (!joined.empty()) {
            const char last = joined.back();
            if (last != ':' && !isSeparator(last))
                joined += '\\';
        }
        joined += elements[i];
    }
    std::replace(joined.begin(), joined.end(), '/', '\\');
    return std::string(prefix ? prefix : "") + "@" + joined + "(" + std::to_string(line) + ")";
}

} // namespace Log
