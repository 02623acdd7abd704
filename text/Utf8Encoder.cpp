#include "text/Utf8Encoder.h"

#include <cstdint>
#include <emmintrin.h>

namespace {

char* putCodePoint(char* out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

bool isHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// Copies the leading units of text that are ASCII and no line end, eight at a time, as bytes;
// returns how many it copied. Most text is plain ASCII.
std::size_t putAsciiBlocks(char* out, const wchar_t* text, std::size_t size)
{
    static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i lineEnd = _mm_set1_epi16(L'\n');
    const __m128i zero = _mm_setzero_si128();
    std::size_t copied = 0;
    for (; copied + 8 <= size; copied += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + copied));
        const __m128i special = _mm_or_si128(_mm_and_si128(units, nonAscii), _mm_cmpeq_epi16(units, lineEnd));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(special, zero)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + copied), _mm_packus_epi16(units, units));
    }
    return copied;
}

} // namespace

char* encodeUtf8(char* out, std::wstring_view text, UnpairedSurrogate unpaired, bool crlf)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t copied = putAsciiBlocks(out, text.data() + i, text.size() - i);
        out += copied;
        i += copied;
        if (i == text.size())
            break;
        const std::uint32_t unit = static_cast<std::uint16_t>(text[i++]);
        if (unit == L'\n' && crlf) {
            *out++ = '\r';
            *out++ = '\n';
        } else if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (isHighSurrogate(unit) && i < text.size() && isLowSurrogate(static_cast<std::uint16_t>(text[i]))) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[i++]);
            out = putCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (unpaired == UnpairedSurrogate::Refuse)
                return nullptr;
            out = putCodePoint(out, 0xFFFD);
        } else {
            out = putCodePoint(out, unit);
        }
    }
    return out;
}
