#pragma once
#include <string>

namespace Log {

// Wide text of one log argument. Narrow text is widened byte by byte (not decoded);
// pointers other than strings print as 16 upper-case hexadecimal digits.
std::wstring formatArg(bool value);
std::wstring formatArg(unsigned short value);
std::wstring formatArg(int value);
std::wstring formatArg(long value);
std::wstring formatArg(unsigned int value);
std::wstring formatArg(unsigned long value);
std::wstring formatArg(long long value);
std::wstring formatArg(unsigned long long value);
std::wstring formatArg(const std::wstring& value);
std::wstring formatArg(const wchar_t* value);
std::wstring formatArg(const std::string& value);
std::wstring formatArg(const char* value);
std::wstring formatArg(const void* value);

// The same texts appended to out: a log call converts into buffers it keeps between calls.
// Each formatArg above is its appendArg into a new string.
void appendArg(std::wstring& out, bool value);
void appendArg(std::wstring& out, unsigned short value);
void appendArg(std::wstring& out, int value);
void appendArg(std::wstring& out, long value);
void appendArg(std::wstring& out, unsigned int value);
void appendArg(std::wstring& out, unsigned long value);
void appendArg(std::wstring& out, long long value);
void appendArg(std::wstring& out, unsigned long long value);
void appendArg(std::wstring& out, const std::wstring& value);
void appendArg(std::wstring& out, const wchar_t* value);
void appendArg(std::wstring& out, const std::string& value);
void appendArg(std::wstring& out, const char* value);
void appendArg(std::wstring& out, const void* value);

// Decimal digits of value written backwards so that they end at end (room for 20 digits and
// a sign); returns where they begin. The text of the integer kinds above.
wchar_t* putDecimal(wchar_t* end, unsigned long long value) noexcept;
wchar_t* putDecimal(wchar_t* end, long long value) noexcept;

// One UTF-16 unit per byte, the byte sign-extended: 0xC3 becomes U+FFC3.
std::wstring widen(const std::string& text);
std::wstring widen(const char* text);
// Copy of a zero-terminated wide string; a null pointer gives the empty string.
std::wstring toWString(const wchar_t* text);
// Exactly 16 upper-case hexadecimal digits, no prefix.
std::wstring pointerToWString(const void* pointer);

} // namespace Log
