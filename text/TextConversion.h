#pragma once
// UTF-8 <-> UTF-16 conversion, written by hand: libstdc++'s codecvt accepts and produces
// surrogates its own way, and the library must refuse invalid input the same on every runtime.

#include <string>
#include <string_view>

// The program's general conversions. Input that is not valid UTF-16 / UTF-8 gives the text
// "(invalid string)" instead of an error.
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

// The logging library's conversions: invalid input gives the empty string.
std::wstring utf8ToWide(std::string_view text);
std::string wideToUtf8(std::wstring_view text);

// Release function for owned Windows handles (HANDLE is void*); never throws.
void closeHandle(void** handle) noexcept;
