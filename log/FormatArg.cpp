#include "log/FormatArg.h"

#include "log/CopyUnits.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace Log {
namespace {

template <typename Integer>
void appendDecimal(std::wstring& out, Integer value)
{
    wchar_t digits[24];
    wchar_t* const end = digits + sizeof(digits) / sizeof(digits[0]);
    const wchar_t* const begin = putDecimal(end, value);
    Private::appendUnits(out, begin, static_cast<std::size_t>(end - begin));
}

void appendUnsigned(std::wstring& out, unsigned long long value)
{
    appendDecimal(out, value);
}

void appendSigned(std::wstring& out, long long value)
{
    appendDecimal(out, value);
}

void appendWidened(std::wstring& out, const char* text, std::size_t length)
{
    constexpr std::size_t chunk = 64;
    wchar_t wide[chunk];
    for (std::size_t done = 0; done < length;) {
        const std::size_t count = length - done < chunk ? length - done : chunk;
        for (std::size_t i = 0; i < count; ++i)
            wide[i] = static_cast<wchar_t>(static_cast<std::int16_t>(static_cast<signed char>(text[done + i])));
        Private::appendUnits(out, wide, count);
        done += count;
    }
}

void appendPointer(std::wstring& out, const void* pointer)
{
    // Written by hand: the runtime's stream output of pointers adds "0x".
    static const wchar_t hex[] = L"0123456789ABCDEF";
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    wchar_t digits[16];
    for (int i = 15; i >= 0; --i, value >>= 4)
        digits[i] = hex[value & 0xF];
    out.append(digits, 16);
}

template <typename T>
std::wstring converted(const T& value)
{
    std::wstring text;
    appendArg(text, value);
    return text;
}

} // namespace

wchar_t* putDecimal(wchar_t* end, unsigned long long value) noexcept
{
    do {
        *--end = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

wchar_t* putDecimal(wchar_t* end, long long value) noexcept
{
    if (value >= 0)
        return putDecimal(end, static_cast<unsigned long long>(value));
    // Negate in unsigned arithmetic: the smallest value has no positive counterpart.
    wchar_t* const begin = putDecimal(end, 0ULL - static_cast<unsigned long long>(value));
    begin[-1] = L'-';
    return begin - 1;
}

void appendArg(std::wstring& out, bool value)
{
    out += value ? L'1' : L'0';
}
void appendArg(std::wstring& out, unsigned short value)
{
    appendUnsigned(out, value);
}
void appendArg(std::wstring& out, int value)
{
    appendSigned(out, value);
}
void appendArg(std::wstring& out, long value)
{
    appendSigned(out, value);
}
void appendArg(std::wstring& out, unsigned int value)
{
    appendUnsigned(out, value);
}
void appendArg(std::wstring& out, unsigned long value)
{
    appendUnsigned(out, value);
}
void appendArg(std::wstring& out, long long value)
{
    appendSigned(out, value);
}
void appendArg(std::wstring& out, unsigned long long value)
{
    appendUnsigned(out, value);
}
void appendArg(std::wstring& out, const std::wstring& value)
{
    Private::appendUnits(out, value.data(), value.size());
}
void appendArg(std::wstring& out, const wchar_t* value)
{
    if (value)
        out.append(value, std::wcslen(value));
}
void appendArg(std::wstring& out, const std::string& value)
{
    appendWidened(out, value.data(), value.size());
}
void appendArg(std::wstring& out, const char* value)
{
    if (value)
        appendWidened(out, value, std::strlen(value));
}
void appendArg(std::wstring& out, const void* value)
{
    appendPointer(out, value);
}

std::wstring formatArg(bool value)
{
    return converted(value);
}
std::wstring formatArg(unsigned short value)
{
    return converted(value);
}
std::wstring formatArg(int value)
{
    return converted(value);
}
std::wstring formatArg(long value)
{
    return converted(value);
}
std::wstring formatArg(unsigned int value)
{
    return converted(value);
}
std::wstring formatArg(unsigned long value)
{
    return converted(value);
}
std::wstring formatArg(long long value)
{
    return converted(value);
}
std::wstring formatArg(unsigned long long value)
{
    return converted(value);
}
std::wstring formatArg(const std::wstring& value)
{
    return value;
}
std::wstring formatArg(const wchar_t* value)
{
    return toWString(value);
}
std::wstring formatArg(const std::string& value)
{
    return widen(value);
}
std::wstring formatArg(const char* value)
{
    return widen(value);
}
std::wstring formatArg(const void* value)
{
    return pointerToWString(value);
}

std::wstring widen(const std::string& text)
{
    return converted(text);
}

std::wstring widen(const char* text)
{
    return converted(text);
}

std::wstring toWString(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring pointerToWString(const void* pointer)
{
    return converted(pointer);
}

} // namespace Log
