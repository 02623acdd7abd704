#include "tests/e2e/harness/LibraryLog.h"

#include "tests/e2e/harness/RecordFile.h"

#include <algorithm>
#include <filesystem>

namespace EndToEnd {

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> libraryLogFiles(const std::string& folder)
{
    std::vector<std::string> logs;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (startsWith(name, "hudlink_") && entry.path().extension() == ".log") {
            logs.push_back(entry.path().string());
        }
    }
    // The names carry the time they were made.
    std::sort(logs.begin(), logs.end());
    return logs;
}

std::vector<LogLine> readLibraryLog(const std::string& path)
{
    // " LEVEL | THREAD | DAY TIME | MESSAGE": the header and continuation lines have no thread.
    std::vector<LogLine> log;
    for (const auto& text : RecordFile(path).lines()) {
        const auto first = text.find(" | ");
        const auto second = first == std::string::npos ? first : text.find(" | ", first + 3);
        const auto third = second == std::string::npos ? second : text.find(" | ", second + 3);
        if (third == std::string::npos) {
            continue;
        }
        LogLine line;
        line.level = trimmed(text.substr(0, first));
        try {
            line.thread = std::stoul(text.substr(first + 3, second - first - 3));
        } catch (const std::exception&) {
            continue;
        }
        line.message = text.substr(third + 3);
        log.push_back(std::move(line));
    }
    return log;
}

std::vector<unsigned long> threadsOf(const std::vector<LogLine>& log, const std::string& beginning)
{
    std::vector<unsigned long> threads;
    for (const auto& line : log) {
        if (startsWith(line.message, beginning)) {
            threads.push_back(line.thread);
        }
    }
    return threads;
}

} // namespace EndToEnd
