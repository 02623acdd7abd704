#pragma once
// A message hook of the game's own on the window thread, installed after the window hook: it
// records every message the loop removes, to show what the system handed the loop and which hook
// ran first. One at a time: the hook procedure has no state of its own to reach an instance by.

#include "tests/hudlink/window/WindowThread.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace WindowTest {

class LaterMessageHook {
public:
    explicit LaterMessageHook(WindowThread& thread);
    ~LaterMessageHook();
    LaterMessageHook(const LaterMessageHook&) = delete;
    LaterMessageHook& operator=(const LaterMessageHook&) = delete;

    bool installed() const { return hook_ != nullptr; }
    // Takes the hook off the window thread; what it saw stays.
    void uninstall();

    bool saw(UINT message);
    void clear();

private:
    static LRESULT CALLBACK record(int code, WPARAM wParam, LPARAM lParam);

    WindowThread& thread_;
    HHOOK hook_ = nullptr;
    std::mutex mutex_;
    std::vector<UINT> messages_;
};

} // namespace WindowTest
