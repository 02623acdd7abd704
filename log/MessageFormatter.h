#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Log {

// One "%N" or "%NN" of a pattern; number holds the rank once parsing is done.
struct Placeholder {
    std::uint32_t number;
    std::size_t position;
    std::size_t length;
};

// Placeholders in pattern order, their numbers replaced by their rank among the distinct numbers.
std::vector<Placeholder> parsePlaceholders(std::wstring_view pattern);

// The k-th smallest placeholder number takes the k-th argument; a placeholder without an
// argument stays as written, and inserted arguments are never scanned again.
std::wstring formatMessage(std::wstring_view pattern, const std::vector<std::wstring>& arguments);
// The same over an array of count arguments.
std::wstring formatMessage(std::wstring_view pattern, const std::wstring* arguments, std::size_t count);
// The same into out, replacing its content (out is none of the arguments); out keeps its
// capacity when it is large enough.
void formatMessageTo(std::wstring& out, std::wstring_view pattern, const std::wstring* arguments, std::size_t count);
// The same over views of the arguments' texts.
void formatMessageTo(std::wstring& out, std::wstring_view pattern, const std::wstring_view* arguments,
                     std::size_t count);

} // namespace Log
