#pragma once

#include <windows.h>

namespace CursorTest {

// A borderless window of this thread, brought to the foreground: the cursor's display counter and
// shape belong to the calling thread's input state, and GetCursorInfo reports the foreground
// thread's. Its class has no cursor, so no WM_SETCURSOR changes the shape a test set.
class ForegroundWindow {
public:
    ForegroundWindow();
    ~ForegroundWindow();
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;

    HWND handle() const { return hwnd_; }
    // Whether the window became the foreground window within a few seconds.
    bool isForeground() const { return foreground_; }

private:
    HWND hwnd_ = nullptr;
    bool foreground_ = false;
};

} // namespace CursorTest
