#include "log/sinks/FileSink.h"

#include "log/Errors.h"
#include "log/Format.h"
#include "log/sinks/FileFormatter.h"
#include "log/sinks/LogFile.h"
#include "log/sinks/SystemClock.h"
#include "log/sinks/TimeText.h"

#include <algorithm>
#include <locale>
#include <vector>
#include <windows.h>

namespace Log {
namespace {

constexpr unsigned maxRetries = 100;
constexpr std::uint32_t keepAll = 0xFFFFFFFF;

std::wstring absoluteFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The path library refuses to make an empty path absolute; an empty folder is the current one.
    const auto absolute =
        folder.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(folder, error);
    if (error)
        throw Errors::Failed(formatUtf8(L"Failed to get absolute path to the log folder: %0", error.message()));
    return absolute.lexically_normal().wstring();
}

std::wstring lowerCase(const std::wstring& text)
{
    // The global locale's mapping, its facet looked up once per text rather than per character:
    // sorting the names at a file switch lowers each many times.
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    std::wstring lower(text);
    ctype.tolower(lower.data(), lower.data() + lower.size());
    return lower;
}

bool hasPrefixAndExtension(const std::wstring& name, const std::wstring& prefix, const std::wstring& extension)
{
    if (name.size() < prefix.size() + extension.size())
        return false;
    const auto lower = lowerCase(name);
    return lower.compare(0, prefix.size(), lowerCase(prefix)) == 0 &&
           lower.compare(lower.size() - extension.size(), extension.size(), lowerCase(extension)) == 0;
}

std::vector<std::wstring> listNames(const std::wstring& mask)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(mask.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    struct FindCloser {
        HANDLE handle;
        ~FindCloser() { FindClose(handle); }
    } closer{find};
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    return names;
}

} // namespace

FileSink::FileSink(const std::filesystem::path& folder, std::shared_ptr<const Clock> clock)
    : Sink(Level::Debug), processId_(GetCurrentProcessId()), name_(L"File(\"" + folder.wstring() + L"\")"),
      folder_(absoluteFolder(folder)), settings_{folder_, L"", L".log", keepAll},
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      formatter_(std::make_shared<FileFormatter>(clock_))
{
}

FileSink::~FileSink()
{
    if (!file_)
        return;
    try {
        writeServiceLine(format(L"Log session %0 finished\n", processId_));
    } catch (...) {
    }
}

void FileSink::setPrefix(const std::wstring& prefix)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    prefix_ = prefix;
    settings_.prefix = prefix;
}

void FileSink::setExtension(const std::wstring& extension)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    extension_ = extension;
    settings_.extension = extension;
}

void FileSink::setMaxFiles(std::uint32_t maxFiles)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    maxFiles_.store(maxFiles);
    settings_.keep = maxFiles == 0 ? keepAll : maxFiles;
}

void FileSink::setMaxFileSize(std::uint64_t maxFileSize)
{
    maxFileSize_.store(maxFileSize);
}

void FileSink::setAutoFlush(bool autoFlush)
{
    autoFlush_.store(autoFlush);
}

void FileSink::open()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    if (opened_)
        return;
    openNewFile(false);
    if (maxFiles_.load() != 0)
        removeOldFiles();
    opened_ = true;
}

void FileSink::flush()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    if (file_)
        file_->flush();
}

void FileSink::write(const Record& record, const std::vector<std::string>& tagNames)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex());
    if (!opened_)
        return;
    writeLine(record, tagNames);
    if (autoFlush_.load())
        file_->flush();
    const auto maxFileSize = maxFileSize_.load();
    if (maxFileSize != 0 && file_->count() > failedSwitchCount_ + maxFileSize) {
        openNewFile(true);
        if (maxFiles_.load() != 0)
            removeOldFiles();
    }
}

void FileSink::openNewFile(bool continuing)
{
    std::shared_ptr<Private::LogFile> next;
    for (unsigned counter = 0; counter <= maxRetries && !next; ++counter) {
        const auto path =
            (std::filesystem::path(folder_) / Private::makeFileName(*clock_, prefix_, extension_, counter)).wstring();
        try {
            next = std::make_shared<Private::LogFile>(path);
        } catch (const Errors::FailedToCreateLogFile&) {
        }
    }
    const bool hadFile = file_ != nullptr;
    if (!next) {
        if (!hadFile)
            throw Errors::FailedToCreateLogFile("Failed to open log file in folder", folder_);
        // Stay in the current file, without a second header, until another full limit is written.
        failedSwitchCount_ = file_->count();
        return;
    }
    if (continuing && hadFile)
        writeServiceLine(format(L"Log session %0 reached maximum allowed file size\n", processId_));
    file_ = std::move(next);
    failedSwitchCount_ = 0;

    file_->write(FileFormatter::header());
    const auto date = Private::makeDateText(*clock_, clock_->now());
    writeServiceLine(hadFile ? format(L"Continue log session %0 at %1", processId_, date)
                             : format(L"Starting log session %0 at %1", processId_, date));
    file_->flush();
}

void FileSink::writeServiceLine(std::wstring&& message)
{
    const Record record(Context("sinks\\file_sink.cpp", 225, clock_->now()), Level::Info, std::move(message));
    writeLine(record, {});
}

void FileSink::writeLine(const Record& record, const std::vector<std::string>& tagNames)
{
    formatter_->writeLine(record, tagNames, [this](std::wstring_view piece) { file_->append(piece); });
    file_->endLine();
}

void FileSink::removeOldFiles()
{
    const auto mask =
        (std::filesystem::path(settings_.folder) / (settings_.prefix + L"*" + settings_.extension)).wstring();
    auto names = listNames(mask);
    // The wildcard search also matches short names; keep only what the pattern means.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::wstring& name) {
                                   return !hasPrefixAndExtension(name, settings_.prefix, settings_.extension);
                               }),
                names.end());
    std::sort(names.begin(), names.end(), fileNameLess);
    if (names.size() <= settings_.keep)
        return;
    names.resize(names.size() - settings_.keep);
    for (const auto& name : names) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(settings_.folder) / name, ignored);
    }
}

bool FileSink::fileNameLess(const std::wstring& left, const std::wstring& right)
{
    return lowerCase(left) < lowerCase(right);
}

} // namespace Log
