#include "log/sinks/LogFile.h"

#include "log/Errors.h"
#include "log/Format.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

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

// Text mode of the file: UTF-8, CR LF line ends; an unpaired surrogate becomes U+FFFD.
// out must have room for three bytes per unit; returns the end of the bytes written.
char* putText(char* out, std::wstring_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
        if (unit == L'\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[++i]);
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
    // No unit takes more than three bytes (a pair takes four for two units).
    const std::size_t room = used_ + text.size() * 3;
    // The buffer only grows, so that steady writing neither allocates nor clears memory.
    if (buffer_.size() < room)
        buffer_.resize(room);
    used_ = static_cast<std::size_t>(putText(&buffer_[used_], text) - buffer_.data());
    count_ += text.size();
    if (used_ >= bufferLimit)
        flush();
}

void LogFile::flush() noexcept
{
    std::size_t written = 0;
    while (written < used_) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(used_ - written, 1u << 30));
        const int result = _write(descriptor_, buffer_.data() + written, chunk);
        if (result <= 0)
            break;
        written += static_cast<std::size_t>(result);
    }
    used_ = 0;
}

} // namespace Log::Private
