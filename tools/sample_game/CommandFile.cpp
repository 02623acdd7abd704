#include "tools/sample_game/CommandFile.h"

#include <stdexcept>

namespace SampleGame {

CommandFile::CommandFile(const std::string& path)
    : file_(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (file_.get() == INVALID_HANDLE_VALUE) {
        file_.release();
        throw std::runtime_error("cannot open the command file " + path);
    }
}

std::vector<std::string> CommandFile::newLines()
{
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file_.get(), buffer, sizeof(buffer), &read, nullptr) && read != 0) {
        pending_.append(buffer, read);
    }
    std::vector<std::string> lines;
    for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
        std::string line = pending_.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        pending_.erase(0, end + 1);
    }
    return lines;
}

} // namespace SampleGame
