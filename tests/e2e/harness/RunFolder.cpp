#include "tests/e2e/harness/RunFolder.h"

#include "tests/e2e/harness/LibraryLog.h"
#include "tests/e2e/harness/Paths.h"
#include "tests/e2e/harness/RecordFile.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace EndToEnd {

namespace {

std::string tempFolder()
{
    char folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(sizeof(folder), folder);
    std::string text(folder, length);
    while (!text.empty() && (text.back() == '\\' || text.back() == '/')) {
        text.pop_back();
    }
    return text;
}

} // namespace

RunFolder::RunFolder(const std::string& name, const std::string& path)
    // Process ids come again in later runs, and a failed run keeps its folder: the time tells
    // this run's apart.
    : path_(path.empty()
                ? tempFolder() + "\\" + uniqueName("hudlink_e2e_" + name) + "_" + std::to_string(::GetTickCount64())
                : path)
{
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(logFolder());
}

RunFolder::~RunFolder()
{
    if (!keep_) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string RunFolder::logFile() const
{
    const auto logs = libraryLogFiles(logFolder());
    return logs.empty() ? std::string() : logs.back();
}

std::string RunFolder::tails(std::size_t count) const
{
    std::string text = "Run folder " + path_ + "\n";
    std::vector<std::string> records;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(path_, failed)) {
        if (entry.path().extension() == ".txt") {
            records.push_back(entry.path().string());
        }
    }
    std::sort(records.begin(), records.end());
    const std::string log = logFile();
    if (!log.empty()) {
        records.push_back(log);
    }
    for (const auto& record : records) {
        text += "---- last lines of " + record + ":\n" + RecordFile(record).tail(count);
    }
    return text;
}

} // namespace EndToEnd
