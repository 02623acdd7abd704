#pragma once
// The game's record: one line per event ("event key=value ..."), flushed at once so that a test
// can read it while the game runs. It also remembers whether any call of the game failed, which
// decides the exit code.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace SampleGame {

class GameRecord {
public:
    explicit GameRecord(const std::string& path); // empty: standard output
    GameRecord(const GameRecord&) = delete;
    GameRecord& operator=(const GameRecord&) = delete;
    ~GameRecord();

    void write(const std::string& line);

    // A failed HRESULT writes "failed call=<call> hr=0x........" and marks the game failed.
    // Returns whether the call succeeded.
    bool check(const char* call, HRESULT result);
    // As check, but a failure throws GameCallFailed: the game cannot go on without the call.
    void require(const char* call, HRESULT result);
    // A failure that is not an HRESULT of a call (a count, a missing export).
    void fail(const std::string& what);

    bool anyFailed() const { return failed_.load(); }

private:
    std::mutex mutex_;
    std::FILE* file_;
    std::atomic<bool> failed_{false};
};

// Thrown by GameRecord::require; the failure is already in the record.
struct GameCallFailed {};

// "0x" and eight lower-case hexadecimal digits.
std::string hexText(std::uint32_t value);
// A handle or pointer as "0x" and sixteen digits.
std::string handleText(const void* handle);
// "readback frame=N x=X y=Y rgb=rrggbb": a pixel of the game's back buffer, red first.
std::string readbackText(unsigned frame, unsigned x, unsigned y, std::uint32_t rgb);
// QueryPerformanceCounter's value: one clock for every process of the machine.
std::int64_t performanceCounter();
// The calling thread's id in decimal.
std::string threadText();

} // namespace SampleGame
