#include "log/sinks/LogFile.h"

#include "log/Errors.h"
#include "log/Format.h"

#include <algorithm>
#include <cerrno>
#include <emmintrin.h>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace Log::Private {
namespace {

// Beyond this many buffered bytes the file is written even without a flush.
constexpr std::size_t bufferLimit = 64 * 1024;

char* putUtf8(char* out, std::uint32_t codePoint)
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
// returns how many it copied. Most log text is plain ASCII.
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

// Text mode of the file: UTF-8, CR LF line ends; an unpaired surrogate becomes U+FFFD.
// out must have room for three bytes per unit; returns the end of the bytes written.
char* putText(char* out, std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t copied = putAsciiBlocks(out, text.data() + i, text.size() - i);
        out += copied;
        i += copied;
        if (i == text.size())
            break;
        const std::uint32_t unit = static_cast<std::uint16_t>(text[i++]);
        if (unit == L'\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (isHighSurrogate(unit) && i < text.size() && isLowSurrogate(static_cast<std::uint16_t>(text[i]))) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[i++]);
            out = putUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out = putUtf8(out, 0xFFFD);
        } else {
            out = putUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

LogFile::LogFile(const std::wstring& path) : path_(path)
{
    // Others may read the file while it is open, but not write it.
    descriptor_ = _wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (descriptor_ < 0) {
        const int error = errno;
        throw Errors::FailedToCreateLogFile(formatUtf8(L"Failed to open file %0: errno = %1", path, error), path);
    }
    // Lines go to the system handle directly: the runtime's _write adds a lock and a mode check
    // to every flushed line.
    handle_ = reinterpret_cast<void*>(_get_osfhandle(descriptor_));
    static const char byteOrderMark[] = "\xEF\xBB\xBF";
    _write(descriptor_, byteOrderMark, 3);
    std::error_code ignored;
    const auto size = std::filesystem::file_size(path, ignored);
    count_ = ignored ? 0 : size;
}

LogFile::~LogFile()
{
    flush();
    _close(descriptor_);
}

void LogFile::write(std::wstring_view text)
{
    append(text);
    endLine();
}

void LogFile::append(std::wstring_view text)
{
    // No unit takes more than three bytes (a pair takes four for two units).
    const std::size_t room = used_ + text.size() * 3;
    // The buffer only grows, so that steady writing neither allocates nor clears memory.
    if (buffer_.size() < room)
        buffer_.resize(room);
    used_ = static_cast<std::size_t>(putText(&buffer_[used_], text) - buffer_.data());
    count_ += text.size();
}

void LogFile::endLine()
{
    if (used_ >= bufferLimit)
        flush();
}

void LogFile::flush() noexcept
{
    std::size_t written = 0;
    while (written < used_) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(used_ - written, 1u << 30));
        DWORD result = 0;
        if (!WriteFile(handle_, buffer_.data() + written, chunk, &result, nullptr) || result == 0)
            break;
        written += result;
    }
    used_ = 0;
}

} // namespace Log::Private
