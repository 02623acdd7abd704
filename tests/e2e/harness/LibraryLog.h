#pragma once
// The library's log file as the end-to-end checks read it: the thread of each line, for the
// thread rules that Wine does not enforce (which thread subclassed, showed, hid).

#include <string>
#include <vector>

namespace EndToEnd {

struct LogLine {
    std::string level;
    unsigned long thread = 0;
    std::string message;
};

// The library's log files in `folder` ("hudlink_*.log"), oldest first; nothing when there is
// no such folder.
std::vector<std::string> libraryLogFiles(const std::string& folder);

// The records of the log file, in order; nothing when there is no file.
std::vector<LogLine> readLibraryLog(const std::string& path);

// The threads of the lines whose message begins with `beginning`.
std::vector<unsigned long> threadsOf(const std::vector<LogLine>& log, const std::string& beginning);

} // namespace EndToEnd
