#pragma once
#include "log/Sink.h"
#include "log/sinks/FileFormatter.h"
#include "log/sinks/Clock.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Log {

namespace Private {
class LogFile;
}

// Writes records into UTF-8 log files in one folder, one file at a time; switches to a new
// file past a size limit and deletes the oldest files beyond a number to keep.
class FileSink : public Sink {
public:
    // A relative folder is resolved here against the current directory; an empty one is that
    // directory. Throws Errors::Failed when the folder cannot be made absolute. Nothing is made on disk.
    explicit FileSink(const std::filesystem::path& folder, std::shared_ptr<const Clock> clock = nullptr);
    ~FileSink() override;

    void setPrefix(const std::wstring& prefix);
    void setExtension(const std::wstring& extension);
    // 0 keeps every file.
    void setMaxFiles(std::uint32_t maxFiles);
    // Characters per file; 0 means no limit.
    void setMaxFileSize(std::uint64_t maxFileSize);
    void setAutoFlush(bool autoFlush);

    // Opens the first file; throws Errors::FailedToCreateLogFile. A second call does nothing.
    void open();

    const std::wstring& name() const override { return name_; }
    void flush() override;
    void write(const Record& record, const std::vector<std::string>& tagNames) override;

    // Case-insensitive order of log file names, oldest first.
    static bool fileNameLess(const std::wstring& left, const std::wstring& right);

private:
    struct Settings {
        std::wstring folder;
        std::wstring prefix;
        std::wstring extension;
        std::uint32_t keep;
    };

    void openNewFile(bool continuing);
    void writeServiceLine(std::wstring&& message);
    void writeLine(const Record& record, const std::vector<std::string>& tagNames);
    void removeOldFiles();

    const std::uint32_t processId_;
    const std::wstring name_;
    bool opened_ = false;
    std::wstring folder_;
    std::wstring prefix_;
    std::wstring extension_ = L".log";
    std::atomic<std::uint32_t> maxFiles_{0};
    std::atomic<std::uint64_t> maxFileSize_{0x100000};
    std::atomic<bool> autoFlush_{false};
    Settings settings_;
    std::shared_ptr<const Clock> clock_;
    // The concrete formatter, so that a line goes into the file piece by piece, never built as
    // a string of its own.
    std::shared_ptr<FileFormatter> formatter_;
    std::shared_ptr<Private::LogFile> file_;
    // Count at which a switch last failed: the next try waits for another full size limit.
    std::uint64_t failedSwitchCount_ = 0;
};

} // namespace Log
