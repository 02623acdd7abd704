#pragma once
#include "log/FormatArg.h"
#include "log/MessageFormatter.h"

#include "text/TextConversion.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Log {

// Converts the arguments in order and substitutes them into the pattern.
template <typename... Args>
std::wstring format(std::wstring_view pattern, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return formatMessage(pattern, nullptr, 0);
    } else {
        // Braced initialisation converts strictly in argument order.
        const std::wstring arguments[] = {formatArg(args)...};
        return formatMessage(pattern, arguments, sizeof...(Args));
    }
}

namespace Private {

// Room for the digits of one integer argument.
struct Digits {
    wchar_t units[24];
};

// The wide text of one argument of formatTo, as a view: integers are written into digits,
// wide strings are read where they are, and every other kind is converted into buffer.
template <typename T>
std::wstring_view argumentText(const T& value, Digits&, std::wstring& buffer)
{
    buffer.clear();
    appendArg(buffer, value);
    return buffer;
}

inline std::wstring_view argumentText(const std::wstring& value, Digits&, std::wstring&) noexcept
{
    return value;
}

template <typename Integer>
std::wstring_view integerText(Integer value, Digits& digits) noexcept
{
    wchar_t* const end = digits.units + sizeof(digits.units) / sizeof(digits.units[0]);
    const wchar_t* const begin = putDecimal(end, value);
    return std::wstring_view(begin, static_cast<std::size_t>(end - begin));
}

// The integer kinds of formatArg, each exactly: any other type goes through appendArg.
inline std::wstring_view argumentText(unsigned short value, Digits& digits, std::wstring&) noexcept
{
    return integerText(static_cast<unsigned long long>(value), digits);
}
inline std::wstring_view argumentText(int value, Digits& digits, std::wstring&) noexcept
{
    return integerText(static_cast<long long>(value), digits);
}
inline std::wstring_view argumentText(long value, Digits& digits, std::wstring&) noexcept
{
    return integerText(static_cast<long long>(value), digits);
}
inline std::wstring_view argumentText(unsigned int value, Digits& digits, std::wstring&) noexcept
{
    return integerText(static_cast<unsigned long long>(value), digits);
}
inline std::wstring_view argumentText(unsigned long value, Digits& digits, std::wstring&) noexcept
{
    return integerText(static_cast<unsigned long long>(value), digits);
}
inline std::wstring_view argumentText(long long value, Digits& digits, std::wstring&) noexcept
{
    return integerText(value, digits);
}
inline std::wstring_view argumentText(unsigned long long value, Digits& digits, std::wstring&) noexcept
{
    return integerText(value, digits);
}

template <std::size_t... Index, typename... Args>
void formatToIndexed(std::wstring& out, std::vector<std::wstring>& buffers, std::wstring_view pattern,
                     std::index_sequence<Index...>, const Args&... args)
{
    Digits digits[sizeof...(Args)];
    // Braced initialisation converts strictly in argument order.
    const std::wstring_view texts[] = {argumentText(args, digits[Index], buffers[Index])...};
    formatMessageTo(out, pattern, texts, sizeof...(Args));
}

} // namespace Private

// What format does, into buffers that the caller keeps between calls: the result replaces the
// content of out, and arguments that are neither integers nor wide strings are converted into
// the strings of buffers (added when there are too few), so that steady use allocates nothing.
// out must be none of the arguments.
template <typename... Args>
void formatTo(std::wstring& out, std::vector<std::wstring>& buffers, std::wstring_view pattern, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        formatMessageTo(out, pattern, static_cast<const std::wstring_view*>(nullptr), 0);
    } else {
        if (buffers.size() < sizeof...(Args))
            buffers.resize(sizeof...(Args));
        Private::formatToIndexed(out, buffers, pattern, std::index_sequence_for<Args...>(), args...);
    }
}

template <typename... Args>
std::wstring formatWide(std::wstring_view pattern, const Args&... args)
{
    return format(pattern, args...);
}

// For exception texts: the formatted text as UTF-8, "(invalid string)" when it is not valid UTF-16.
template <typename... Args>
std::string formatUtf8(std::wstring_view pattern, const Args&... args)
{
    return toUtf8(formatWide(pattern, args...));
}

} // namespace Log
