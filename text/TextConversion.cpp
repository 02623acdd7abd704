#include "text/TextConversion.h"

#include "text/Utf8Encoder.h"

#include <optional>

#include <windows.h>

namespace {

const std::string invalidText = "(invalid string)";
const std::wstring invalidWideText = L"(invalid string)";

constexpr char32_t maxCodePoint = 0x10FFFF;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Refuses stray continuation bytes, truncated sequences, overlong forms, encoded surrogates
// and values above U+10FFFF.
std::optional<std::wstring> decodeUtf8(std::string_view text)
{
    std::wstring result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            result.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else
            return std::nullopt; // a continuation byte, or 0xF8..0xFF, where a character must begin
        if (text.size() - i < length)
            return std::nullopt; // the input ends inside the sequence
        for (size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte))
                return std::nullopt;
            value = (value << 6) | (byte & 0x3F);
        }
        if (value < smallest || value > maxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt; // overlong, out of range, or an encoded surrogate
        if (value >= 0x10000) {
            value -= 0x10000;
            result.push_back(static_cast<wchar_t>(0xD800 + (value >> 10)));
            result.push_back(static_cast<wchar_t>(0xDC00 + (value & 0x3FF)));
        } else {
            result.push_back(static_cast<wchar_t>(value));
        }
        i += length;
    }
    return result;
}

// Refuses a high surrogate not followed by a low one, and a low surrogate on its own.
std::optional<std::string> encodeUtf8(std::wstring_view text)
{
    std::string result(text.size() * maxUtf8BytesPerUnit, '\0');
    const char* end = encodeUtf8(result.data(), text, UnpairedSurrogate::Refuse);
    if (end == nullptr)
        return std::nullopt;
    result.resize(static_cast<std::size_t>(end - result.data()));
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
