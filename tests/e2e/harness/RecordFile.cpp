#include "tests/e2e/harness/RecordFile.h"

#include <fstream>
#include <thread>

namespace EndToEnd {

const std::string& RecordLine::operator[](const std::string& key) const
{
    static const std::string none;
    const auto found = fields.find(key);
    return found == fields.end() ? none : found->second;
}

long long RecordLine::number(const std::string& key, long long absent) const
{
    const std::string& text = (*this)[key];
    if (text.empty()) {
        return absent;
    }
    try {
        return std::stoll(text, nullptr, 0);
    } catch (const std::exception&) {
        return absent;
    }
}

RecordLine parseRecordLine(const std::string& text)
{
    RecordLine line;
    line.text = text;
    std::size_t position = text.find(' ');
    line.event = text.substr(0, position);
    while (position != std::string::npos) {
        const std::size_t start = position + 1;
        if (text.compare(start, 9, "argument=") == 0) {
            line.fields["argument"] = text.substr(start + 9);
            break;
        }
        position = text.find(' ', start);
        const std::string field =
            text.substr(start, position == std::string::npos ? std::string::npos : position - start);
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) {
            line.fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
    }
    return line;
}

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
