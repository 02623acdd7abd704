#include "tools/sample_game/LatencyProbe.h"

#include <stdexcept>
#include <vector>

namespace SampleGame {

namespace {

std::string counterNow()
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return std::to_string(counter.QuadPart);
}

std::vector<char> parseHex(const std::string& text)
{
    if (text.empty() || text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw std::invalid_argument("pipe-write wants bytes as pairs of hexadecimal digits: " + text);
    }
    std::vector<char> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

} // namespace

LatencyProbe::LatencyProbe(GameRecord& record) : record_(record) {}

void LatencyProbe::postKey(HWND window, unsigned virtualKey)
{
    const std::string before = counterNow();
    // Repeat count 1 and the key's scan code, as a keyboard's message carries them.
    const LPARAM lParam = 1 | static_cast<LPARAM>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    if (!::PostMessageW(window, WM_KEYDOWN, virtualKey, lParam)) {
        record_.check("PostMessageW(WM_KEYDOWN)", HRESULT_FROM_WIN32(::GetLastError()));
        return;
    }
    record_.write("posted-key vk=" + std::to_string(virtualKey) + " qpc=" + before);
}

void LatencyProbe::postKeyThenWrite(HWND window, unsigned virtualKey, const std::string& name,
                                    const std::string& hexBytes)
{
    parseHex(hexBytes);
    postKey(window, virtualKey);
    pendingPipe_ = name;
    pendingBytes_ = hexBytes;
}

void LatencyProbe::afterPump()
{
    if (!pendingPipe_.empty()) {
        const std::string name = pendingPipe_;
        pendingPipe_.clear();
        writePipe(name, pendingBytes_);
    }
}

void LatencyProbe::writePipe(const std::string& name, const std::string& hexBytes)
{
    const std::vector<char> bytes = parseHex(hexBytes);
    if (!pipe_ || name != pipeName_) {
        pipe_.reset();
        const std::string path = "\\\\.\\pipe\\" + name;
        HANDLE pipe = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            record_.check(("CreateFileA(" + path + ")").c_str(), HRESULT_FROM_WIN32(::GetLastError()));
            return;
        }
        pipe_.reset(pipe);
        pipeName_ = name;
    }
    const std::string before = counterNow();
    DWORD written = 0;
    if (!::WriteFile(pipe_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        record_.check("WriteFile(pipe)", HRESULT_FROM_WIN32(::GetLastError()));
        return;
    }
    record_.write("pipe-written bytes=" + std::to_string(bytes.size()) + " qpc=" + before);
}

} // namespace SampleGame
