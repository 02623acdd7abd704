#pragma once
// The game's end of a latency measurement: a key message posted to its own window's queue, or
// bytes written to a named pipe, each recorded with the performance counter read just before.
// The counter is the same for every process of the machine, so a benchmark can set the time a
// host recorded against it.

#include "tools/sample_game/GameRecord.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace SampleGame {

class LatencyProbe {
public:
    explicit LatencyProbe(GameRecord& record);

    // Posts WM_KEYDOWN of the virtual key to `window`: "posted-key vk=N qpc=T".
    void postKey(HWND window, unsigned virtualKey);
    // As postKey, and once the game's loop has served the key, writes the bytes as writePipe
    // does: the floor of a key's way from the queue to a pipe, without the library.
    void postKeyThenWrite(HWND window, unsigned virtualKey, const std::string& name, const std::string& hexBytes);
    // Called when the game's loop has served its window's queue: does postKeyThenWrite's write.
    void afterPump();
    // Writes the bytes (two hexadecimal digits each) to "\\.\pipe\NAME", opened on the first
    // write and kept open: "pipe-written bytes=N qpc=T"; a failed call is recorded as failed.
    // Raises std::invalid_argument for bad digits.
    void writePipe(const std::string& name, const std::string& hexBytes);

private:
    struct CloseHandle {
        void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };

    GameRecord& record_;
    std::string pendingPipe_; // postKeyThenWrite: where and what to write after the pump
    std::string pendingBytes_;
    std::string pipeName_;
    std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle> pipe_;
};

} // namespace SampleGame
