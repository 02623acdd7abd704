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
    std::vector<std::wstring> arguments;
    arguments.reserve(sizeof...(Args));
    (arguments.push_back(formatArg(args)), ...);
    return formatMessage(pattern, arguments);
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
