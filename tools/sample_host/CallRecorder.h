#pragma once
// Appends one line per event to the record file (or standard output), flushed at once, so that
// a test can read it while the host runs.

#include <cstdio>
#include <mutex>
#include <string>

namespace SampleHost {

class CallRecorder {
public:
    explicit CallRecorder(const std::string& path);
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    ~CallRecorder();

    void record(const std::string& line);

private:
    std::mutex m_mutex;
    std::FILE* m_file;
};

} // namespace SampleHost
