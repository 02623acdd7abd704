#include "tools/sample_host/CallRecorder.h"

#include <windows.h>

#include <stdexcept>

namespace SampleHost {

CallRecorder::CallRecorder(const std::string& path, bool clock)
    : file_(path.empty() ? stdout : std::fopen(path.c_str(), "ab")), clock_(clock)
{
    if (file_ == nullptr) {
        throw std::runtime_error("cannot open the record file " + path);
    }
}

CallRecorder::~CallRecorder()
{
    if (file_ != stdout) {
        std::fclose(file_);
    }
}

std::size_t CallRecorder::record(const std::string& text)
{
    std::string line = text;
    if (clock_) {
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter(&counter);
        line += " qpc=" + std::to_string(counter.QuadPart);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    lines_.push_back(line);
    recorded_.notify_all();
    return lines_.size() - 1;
}

bool CallRecorder::waitFor(const std::string& beginning, std::size_t& from, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (; from < lines_.size(); ++from) {
            if (lines_[from].compare(0, beginning.size(), beginning) == 0) {
                ++from;
                return true;
            }
        }
        if (recorded_.wait_until(lock, end) == std::cv_status::timeout && from == lines_.size()) {
            return false;
        }
    }
}

} // namespace SampleHost
