#pragma once
#include "log/FormatArg.h"
#include "log/MessageFormatter.h"

#include "text/TextConversion.h"

#include <string>
#include <string_view>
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

// What format does, into buffers that the caller keeps between calls: the arguments are
// converted into the first strings of arguments (added when there are too few) and the result
// replaces the content of out, so that steady use allocates nothing.
template <typename... Args>
void formatTo(std::wstring& out, std::vector<std::wstring>& arguments, std::wstring_view pattern, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        formatMessageTo(out, pattern, nullptr, 0);
    } else {
        if (arguments.size() < sizeof...(Args))
            arguments.resize(sizeof...(Args));
        std::size_t index = 0;
        // The comma fold converts strictly in argument order.
        ((arguments[index].clear(), appendArg(arguments[index], args), ++index), ...);
        formatMessageTo(out, pattern, arguments.data(), sizeof...(Args));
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
