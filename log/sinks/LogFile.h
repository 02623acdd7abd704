#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Log::Private {

// One open log file: UTF-8 with a byte-order mark, "\n" written as CR LF. It is always a new
// file: a name that exists already is refused, so no earlier log is ever overwritten.
class LogFile {
public:
    // Throws Errors::FailedToCreateLogFile.
    explicit LogFile(const std::wstring& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::wstring& path() const noexcept { return path_; }
    // Characters counted into this file (UTF-16 units of the text written).
    std::uint64_t count() const noexcept { return count_; }

    // Buffers the text and adds its length to the count.
    void write(std::wstring_view text);
    // The same for one piece of a line, never writing the buffer out, so that the system gets a
    // line in one write; endLine follows the last piece.
    void append(std::wstring_view text);
    // Writes the buffer out when it has grown full.
    void endLine();
    // Hands the buffered bytes to the system; failures are ignored.
    void flush() noexcept;

private:
    std::wstring path_;
    int descriptor_ = -1;
    // The descriptor's system handle, owned by the descriptor.
    void* handle_ = nullptr;
    std::uint64_t count_ = 0;
    // The bytes not yet written are the first used_ of buffer_.
    std::string buffer_;
    std::size_t used_ = 0;
};

} // namespace Log::Private
