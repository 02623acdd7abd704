#include "tools/sample_game/GameRecord.h"

#include <cinttypes>
#include <stdexcept>

namespace SampleGame {

GameRecord::GameRecord(const std::string& path) : file_(path.empty() ? stdout : std::fopen(path.c_str(), "wb"))
{
    if (file_ == nullptr) {
        throw std::runtime_error("cannot open the record file " + path);
    }
}

GameRecord::~GameRecord()
{
    if (file_ != stdout) {
        std::fclose(file_);
    }
}

void GameRecord::write(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

bool GameRecord::check(const char* call, HRESULT result)
{
    if (SUCCEEDED(result)) {
        return true;
    }
    fail(std::string("call=") + call + " hr=" + hexText(static_cast<std::uint32_t>(result)));
    return false;
}

void GameRecord::require(const char* call, HRESULT result)
{
    if (!check(call, result)) {
        throw GameCallFailed{};
    }
}

void GameRecord::fail(const std::string& what)
{
    failed_ = true;
    write("failed " + what);
}

std::string hexText(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08" PRIx32, value);
    return text;
}

std::string handleText(const void* handle)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016" PRIxPTR, reinterpret_cast<std::uintptr_t>(handle));
    return text;
}

std::string readbackText(unsigned frame, unsigned x, unsigned y, std::uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%06" PRIx32, rgb & 0xFFFFFF);
    return "readback frame=" + std::to_string(frame) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " rgb=" + text;
}

std::int64_t performanceCounter()
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

std::string threadText()
{
    return std::to_string(::GetCurrentThreadId());
}

} // namespace SampleGame
