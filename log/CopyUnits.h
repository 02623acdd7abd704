#pragma once
#include <cstddef>
#include <string>
#include <emmintrin.h>

namespace Log::Private {

// Copies count UTF-16 units between buffers that do not overlap, inline. The pieces of a log
// line are short, and the runtime's memcpy, called for each, costs more than the copy: right
// after a log line's write to the system its code is no longer in the processor's caches.
inline void copyUnits(wchar_t* to, const wchar_t* from, std::size_t count) noexcept
{
    static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
    if (count >= 8) {
        for (std::size_t done = 0; done + 8 <= count; done += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
            // Hides the index from the compiler, which would make the loop a memcpy call again.
            asm("" : "+r"(done));
        }
        // The last eight units once more, overlapping what is already copied.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 8),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 8)));
        return;
    }
    // Fixed sizes, so that the compiler writes plain moves rather than a call.
    if (count & 4) {
        __builtin_memcpy(to, from, 8);
        to += 4;
        from += 4;
    }
    if (count & 2) {
        __builtin_memcpy(to, from, 4);
        to += 2;
        from += 2;
    }
    if (count & 1)
        *to = *from;
}

// out += the count units at text, through copyUnits.
inline void appendUnits(std::wstring& out, const wchar_t* text, std::size_t count)
{
    const std::size_t start = out.size();
    out.resize(start + count);
    copyUnits(&out[start], text, count);
}

} // namespace Log::Private
