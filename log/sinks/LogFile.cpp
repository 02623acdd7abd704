#include "log/sinks/LogFile.h"

#include "log/Errors.h"
#include "log/Format.h"
#include "text/Utf8Encoder.h"

#include <algorithm>
#include <cerrno>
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
    const std::size_t room = used_ + text.size() * maxUtf8BytesPerUnit;
    // The buffer only grows, so that steady writing neither allocates nor clears memory.
    if (buffer_.size() < room)
        buffer_.resize(room);
    // An unpaired surrogate becomes U+FFFD; the file's line ends are CR LF.
    const char* end = encodeUtf8(&buffer_[used_], text, UnpairedSurrogate::Replace, true);
    used_ = static_cast<std::size_t>(end - buffer_.data());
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
