#include "log/MessageFormatter.h"

#include <algorithm>

namespace Log {
namespace {

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

} // namespace

std::vector<Placeholder> parsePlaceholders(std::wstring_view pattern)
{
    std::vector<std::uint32_t> numbers;
    numbers.reserve(100);
    std::vector<Placeholder> placeholders;
    placeholders.reserve(10);

    std::size_t pos = 0;
    while (true) {
        pos = pattern.find(L'%', pos);
        if (pos == std::wstring_view::npos)
            break;
        const std::size_t start = pos++;
        if (pos == pattern.size())
            break;
        // Not a digit: look at this very unit again, so that "%%1" holds a placeholder.
        if (!isDigit(pattern[pos]))
            continue;
        Placeholder placeholder{static_cast<std::uint32_t>(pattern[pos] - L'0'), start, 2};
        ++pos;
        if (pos < pattern.size() && isDigit(pattern[pos])) {
            placeholder.number = placeholder.number * 10 + static_cast<std::uint32_t>(pattern[pos] - L'0');
            placeholder.length = 3;
            ++pos;
        }
        if (std::find(numbers.begin(), numbers.end(), placeholder.number) == numbers.end())
            numbers.push_back(placeholder.number);
        placeholders.push_back(placeholder);
    }

    std::sort(numbers.begin(), numbers.end());
    for (auto& placeholder : placeholders) {
        const auto rank = std::find(numbers.begin(), numbers.end(), placeholder.number) - numbers.begin();
        placeholder.number = static_cast<std::uint32_t>(rank);
    }
    return placeholders;
}

std::wstring formatMessage(std::wstring_view pattern, const std::vector<std::wstring>& arguments)
{
    if (arguments.empty())
        return std::wstring(pattern);

    const auto placeholders = parsePlaceholders(pattern);
    std::size_t length = pattern.size();
    for (const auto& placeholder : placeholders) {
        if (placeholder.number < arguments.size())
            length += arguments[placeholder.number].size() - placeholder.length;
    }

    std::wstring result;
    result.reserve(length);
    std::size_t current = 0;
    for (const auto& placeholder : placeholders) {
        if (placeholder.number >= arguments.size())
            continue;
        result.append(pattern.substr(current, placeholder.position - current));
        result.append(arguments[placeholder.number]);
        current = placeholder.position + placeholder.length;
    }
    result.append(pattern.substr(current));
    return result;
}

} // namespace Log
