#include "log/FormatArg.h"

#include <cstdint>
#include <cstring>

namespace Log {
namespace {

std::wstring unsignedDecimal(unsigned long long value)
{
    wchar_t digits[24];
    wchar_t* end = digits + sizeof(digits) / sizeof(digits[0]);
    wchar_t* begin = end;
    do {
        *--begin = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(begin, end);
}

std::wstring signedDecimal(long long value)
{
    if (value >= 0)
        return unsignedDecimal(static_cast<unsigned long long>(value));
    // Negate in unsigned arithmetic: the smallest value has no positive counterpart.
    return L'-' + unsignedDecimal(0ULL - static_cast<unsigned long long>(value));
}

std::wstring widen(const char* text, std::size_t length)
{
    std::wstring result(length, L'\0');
    for (std::size_t i = 0; i < length; ++i)
        result[i] = static_cast<wchar_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
    return result;
}

} // namespace

std::wstring formatArg(bool value) { return value ? L"1" : L"0"; }
std::wstring formatArg(unsigned short value) { return unsignedDecimal(value); }
std::wstring formatArg(int value) { return signedDecimal(value); }
std::wstring formatArg(long value) { return signedDecimal(value); }
std::wstring formatArg(unsigned int value) { return unsignedDecimal(value); }
std::wstring formatArg(unsigned long value) { return unsignedDecimal(value); }
std::wstring formatArg(long long value) { return signedDecimal(value); }
std::wstring formatArg(unsigned long long value) { return unsignedDecimal(value); }
std::wstring formatArg(const std::wstring& value) { return value; }
std::wstring formatArg(const wchar_t* value) { return toWString(value); }
std::wstring formatArg(const std::string& value) { return widen(value); }
std::wstring formatArg(const char* value) { return widen(value); }
std::wstring formatArg(const void* value) { return pointerToWString(value); }

std::wstring widen(const std::string& text)
{
    return widen(text.data(), text.size());
}

std::wstring widen(const char* text)
{
    return text ? widen(text, std::strlen(text)) : std::wstring();
}

std::wstring toWString(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring pointerToWString(const void* pointer)
{
    // Written by hand: the runtime's stream output of pointers adds "0x".
    static const wchar_t hex[] = L"0123456789ABCDEF";
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    std::wstring result(16, L'0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        result[static_cast<std::size_t>(i)] = hex[value & 0xF];
    return result;
}

} // namespace Log
