#include "tools/sample_host/CallRecorder.h"

#include <stdexcept>

namespace SampleHost {

CallRecorder::CallRecorder(const std::string& path)
    : m_file(path.empty() ? stdout : std::fopen(path.c_str(), "ab"))
{
    if (m_file == nullptr) {
        throw std::runtime_error("cannot open the record file " + path);
    }
}

CallRecorder::~CallRecorder()
{
    if (m_file != stdout) {
        std::fclose(m_file);
    }
}

std::size_t CallRecorder::record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
    m_lines.push_back(line);
    m_recorded.notify_all();
    return m_lines.size() - 1;
}

bool CallRecorder::waitFor(const std::string& beginning, std::size_t& from, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (; from < m_lines.size(); ++from) {
            if (m_lines[from].compare(0, beginning.size(), beginning) == 0) {
                ++from;
                return true;
            }
        }
        if (m_recorded.wait_until(lock, end) == std::cv_status::timeout && from == m_lines.size()) {
            return false;
        }
    }
}

} // namespace SampleHost
