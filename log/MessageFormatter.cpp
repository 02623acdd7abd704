#include "log/MessageFormatter.h"

#include <algorithm>

namespace Log {
namespace {

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Calls visit(placeholder) for each placeholder in pattern order, number not yet ranked.
template <typename Visit>
void scanPlaceholders(std::wstring_view pattern, Visit visit)
{
    const std::size_t size = pattern.size();
    std::size_t pos = 0;
    while (true) {
        // A plain loop: the runtime's wmemchr behind find() is slower for short patterns.
        while (pos < size && pattern[pos] != L'%')
            ++pos;
        if (pos == size)
            return;
        const std::size_t start = pos++;
        if (pos == pattern.size())
            return;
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
        visit(placeholder);
    }
}

// Numbers have at most two digits: the rank of a number is how many distinct smaller
// numbers the pattern uses.
struct Ranks {
    explicit Ranks(std::wstring_view pattern)
    {
        bool used[100] = {};
        std::uint32_t end = 0;
        scanPlaceholders(pattern, [&](const Placeholder& placeholder) {
            used[placeholder.number] = true;
            end = std::max(end, placeholder.number + 1);
        });
        std::uint32_t smaller = 0;
        for (std::uint32_t number = 0; number < end; ++number) {
            of[number] = smaller;
            smaller += used[number] ? 1 : 0;
        }
    }
    // Filled up to the largest number in use; only those entries are read.
    std::uint32_t of[100];
};

} // namespace

std::vector<Placeholder> parsePlaceholders(std::wstring_view pattern)
{
    std::vector<Placeholder> placeholders;
    placeholders.reserve(10);
    scanPlaceholders(pattern, [&](const Placeholder& placeholder) { placeholders.push_back(placeholder); });
    const Ranks ranks(pattern);
    for (auto& placeholder : placeholders)
        placeholder.number = ranks.of[placeholder.number];
    return placeholders;
}

std::wstring formatMessage(std::wstring_view pattern, const std::vector<std::wstring>& arguments)
{
    return formatMessage(pattern, arguments.data(), arguments.size());
}

std::wstring formatMessage(std::wstring_view pattern, const std::wstring* arguments, std::size_t count)
{
    if (count == 0)
        return std::wstring(pattern);

    // Short patterns are scanned a few times rather than keeping a list: a log call's
    // allocations cost more than its scans.
    const Ranks ranks(pattern);
    std::size_t length = pattern.size();
    scanPlaceholders(pattern, [&](const Placeholder& placeholder) {
        const auto rank = ranks.of[placeholder.number];
        if (rank < count)
            length += arguments[rank].size() - placeholder.length;
    });

    std::wstring result;
    result.reserve(length);
    std::size_t current = 0;
    scanPlaceholders(pattern, [&](const Placeholder& placeholder) {
        const auto rank = ranks.of[placeholder.number];
        if (rank >= count)
            return;
        result.append(pattern.substr(current, placeholder.position - current));
        result.append(arguments[rank]);
        current = placeholder.position + placeholder.length;
    });
    result.append(pattern.substr(current));
    return result;
}

} // namespace Log
