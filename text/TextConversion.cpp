#include "text/TextConversion.h"

#include <optional>

#include <windows.h>

namespace
{

const std::string invalidText = "(invalid string)";
const std::wstring invalidWideText = L"(invalid string)";

constexpr char32_t maxCodePoint = 0x10FFFF;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Refuses stray continuation bytes, truncated sequences, overlong forms, encoded surrogates
// and values above U+10FFFF.
std::optional<std::wstring> decodeUtf8(std::string_view text)
{
    std::wstring result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            result.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; smallest = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; smallest = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; smallest = 0x10000; }
        else return std::nullopt; // a continuation byte, or 0xF8..0xFF, where a character must begin
        if (text.size() - i < length)
            return std::nullopt; // the input ends inside the sequence
        for (size_t k = 1; k < length; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte))
                return std::nullopt;
            value = (value << 6) | (byte & 0x3F);
        }
        if (value < smallest || value > maxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt; // overlong, out of range, or an encoded surrogate
        if (value >= 0x10000)
        {
            value -= 0x10000;
            result.push_back(static_cast<wchar_t>(0xD800 + (value >> 10)));
            result.push_back(static_cast<wchar_t>(0xDC00 + (value & 0x3FF)));
        }
        else
        {
            result.push_back(static_cast<wchar_t>(value));
        }
        i += length;
    }
    return result;
}

// Refuses a high surrogate not followed by a low one, and a low surrogate on its own.
std::optional<std::string> encodeUtf8(std::wstring_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t value = static_cast<char16_t>(text[i]);
        if (isHighSurrogate(value))
        {
            if (i + 1 == text.size() || !isLowSurrogate(static_cast<char16_t>(text[i + 1])))
                return std::nullopt;
            value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (isLowSurrogate(value))
        {
            return std::nullopt;
        }

        if (value < 0x80)
        {
            result.push_back(static_cast<char>(value));
        }
        else if (value < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 | (value >> 6)));
            result.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else if (value < 0x10000)
        {
            result.push_back(static_cast<char>(0xE0 | (value >> 12)));
            result.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else
        {
            result.push_back(static_cast<char>(0xF0 | (value >> 18)));
            result.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return result;
}

} // namespace

std::string toUtf8(const std::wstring& text)
{
    auto result = encodeUtf8(text);
    return result ? std::move(*result) : invalidText;
}

std::wstring fromUtf8(const std::string& text)
{
    auto result = decodeUtf8(text);
    return result ? std::move(*result) : invalidWideText;
}

std::wstring utf8ToWide(std::string_view text)
{
    auto result = decodeUtf8(text);
    return result ? std::move(*result) : std::wstring();
}

std::string wideToUtf8(std::wstring_view text)
{
    auto result = encodeUtf8(text);
    return result ? std::move(*result) : std::string();
}

void closeHandle(void** handle) noexcept
{
    if (handle != nullptr && *handle != nullptr && *handle != INVALID_HANDLE_VALUE)
        CloseHandle(*handle);
}
