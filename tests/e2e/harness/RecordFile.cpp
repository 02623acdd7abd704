#include "tests/e2e/harness/RecordFile.h"

#include <fstream>
#include <thread>

namespace EndToEnd {

std::optional<std::string> structField(const std::string& line, const std::string& key)
{
    for (const char before : {'(', ' '}) {
        const std::string marker = std::string(1, before) + key + "=";
        const std::size_t found = line.find(marker);
        if (found != std::string::npos) {
            const std::size_t start = found + marker.size();
            const std::size_t end = line.find_first_of(",)", start);
            return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    return std::nullopt;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

RecordFile::RecordFile(std::string path) : path_(std::move(path)) {}

std::vector<std::string> RecordFile::lines() const
{
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    // A line without its newline is still being written.
    while (std::getline(in, line) && !in.eof()) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::size_t> RecordFile::waitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                                               std::chrono::milliseconds limit,
                                               const std::function<bool()>& writerRunning) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const bool running = !writerRunning || writerRunning();
        const auto all = lines();
        for (std::size_t index = from; index < all.size(); ++index) {
            if (matches(all[index])) {
                return index;
            }
        }
        if (!running || std::chrono::steady_clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string RecordFile::tail(std::size_t count) const
{
    const auto all = lines();
    std::string text;
    for (std::size_t index = all.size() > count ? all.size() - count : 0; index < all.size(); ++index) {
        text += all[index] + "\n";
    }
    return text;
}

} // namespace EndToEnd
