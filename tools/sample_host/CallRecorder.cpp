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

void CallRecorder::record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

} // namespace SampleHost
