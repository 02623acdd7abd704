#include "log/MessageFormatter.h"

#include "log/CopyUnits.h"

namespace Log {
namespace {

// Set bits of a word, counted in registers: without a processor instruction for it, the
// compiler's own count is a library call.
std::uint32_t countBits(std::uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<std::uint32_t>((bits * 0x0101010101010101ULL) >> 56);
}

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
// numbers the pattern uses. Replaces each placeholder's number by its rank.
void rankPlaceholders(Placeholder* placeholders, std::size_t count)
{
    // Bit n of the 128 is set when the pattern uses the number n.
    std::uint64_t used[2] = {0, 0};
    for (std::size_t i = 0; i < count; ++i)
        used[placeholders[i].number / 64] |= std::uint64_t{1} << (placeholders[i].number % 64);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t number = placeholders[i].number;
        const std::uint64_t below = (std::uint64_t{1} << (number % 64)) - 1;
        placeholders[i].number =
            number < 64 ? countBits(used[0] & below) : countBits(used[0]) + countBits(used[1] & below);
    }
}

// Text is std::wstring or std::wstring_view.
template <typename Text>
void substitute(std::wstring& out, std::wstring_view pattern, const Placeholder* placeholders,
                std::size_t placeholderCount, const Text* arguments, std::size_t count)
{
    std::size_t length = pattern.size();
    for (std::size_t i = 0; i < placeholderCount; ++i) {
        if (placeholders[i].number < count)
            length += arguments[placeholders[i].number].size() - placeholders[i].length;
    }
    // Sized once, then filled in place.
    out.resize(length);
    wchar_t* next = &out[0];
    const auto put = [&](const wchar_t* text, std::size_t size) {
        Private::copyUnits(next, text, size);
        next += size;
    };
    std::size_t current = 0;
    for (std::size_t i = 0; i < placeholderCount; ++i) {
        const auto& placeholder = placeholders[i];
        if (placeholder.number >= count)
            continue;
        put(pattern.data() + current, placeholder.position - current);
        put(arguments[placeholder.number].data(), arguments[placeholder.number].size());
        current = placeholder.position + placeholder.length;
    }
    put(pattern.data() + current, pattern.size() - current);
}

template <typename Text>
void formatMessageInto(std::wstring& out, std::wstring_view pattern, const Text* arguments, std::size_t count)
{
    if (count == 0) {
        out.clear();
        Private::appendUnits(out, pattern.data(), pattern.size());
        return;
    }

    // Log patterns hold a few placeholders: keep them on the stack, and allocate a list only
    // for a pattern with more.
    constexpr std::size_t inlineCapacity = 16;
    Placeholder inlinePlaceholders[inlineCapacity];
    std::size_t found = 0;
    // Numbers rising from placeholder to placeholder, as in most patterns, rank by position.
    bool rising = true;
    scanPlaceholders(pattern, [&](const Placeholder& placeholder) {
        if (found > 0 && found <= inlineCapacity && placeholder.number <= inlinePlaceholders[found - 1].number)
            rising = false;
        if (found < inlineCapacity)
            inlinePlaceholders[found] = placeholder;
        ++found;
    });
    if (found > inlineCapacity) {
        const auto placeholders = parsePlaceholders(pattern);
        substitute(out, pattern, placeholders.data(), placeholders.size(), arguments, count);
        return;
    }
    if (rising) {
        for (std::size_t i = 0; i < found; ++i)
            inlinePlaceholders[i].number = static_cast<std::uint32_t>(i);
    } else {
        rankPlaceholders(inlinePlaceholders, found);
    }
    substitute(out, pattern, inlinePlaceholders, found, arguments, count);
}

} // namespace

std::vector<Placeholder> parsePlaceholders(std::wstring_view pattern)
{
    std::vector<Placeholder> placeholders;
    placeholders.reserve(10);
    scanPlaceholders(pattern, [&](const Placeholder& placeholder) { placeholders.push_back(placeholder); });
    rankPlaceholders(placeholders.data(), placeholders.size());
    return placeholders;
}

std::wstring formatMessage(std::wstring_view pattern, const std::vector<std::wstring>& arguments)
{
    return formatMessage(pattern, arguments.data(), arguments.size());
}

std::wstring formatMessage(std::wstring_view pattern, const std::wstring* arguments, std::size_t count)
{
    std::wstring result;
    formatMessageTo(result, pattern, arguments, count);
    return result;
}

void formatMessageTo(std::wstring& out, std::wstring_view pattern, const std::wstring* arguments, std::size_t count)
{
    formatMessageInto(out, pattern, arguments, count);
}

void formatMessageTo(std::wstring& out, std::wstring_view pattern, const std::wstring_view* arguments,
                     std::size_t count)
{
    formatMessageInto(out, pattern, arguments, count);
}

} // namespace Log
