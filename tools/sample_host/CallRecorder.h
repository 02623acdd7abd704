#pragma once
// Appends one line per event to the record file (or standard output), flushed at once, so that
// a test can read it while the host runs. Keeps the lines too, so a script can wait for one.
// With the clock on, each line ends in " qpc=T": the performance counter when it was recorded,
// which every process of the machine shares (for latency benchmarks).

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace SampleHost {

class CallRecorder {
public:
    explicit CallRecorder(const std::string& path, bool clock = false);
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    ~CallRecorder();

    // Returns the line's index.
    std::size_t record(const std::string& line);

    // Waits for a line at index `from` or later that begins with `beginning`; on success moves
    // `from` past it.
    bool waitFor(const std::string& beginning, std::size_t& from, std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable recorded_;
    std::vector<std::string> lines_;
    std::FILE* file_;
    bool clock_;
};

} // namespace SampleHost
