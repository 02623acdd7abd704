#pragma once

#include <windows.h>

namespace RenderingTest {

// A plain top-level window of the given client size for a device or swap chain to draw into.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return hwnd; }

private:
    HWND hwnd = nullptr;
};

} // namespace RenderingTest
