#pragma once

#include <windows.h>

namespace Overlay {

// A hidden window that lives only while a throw-away device or swap chain is made on it.
class DummyWindow {
public:
    DummyWindow();
    ~DummyWindow();
    DummyWindow(const DummyWindow&) = delete;
    DummyWindow& operator=(const DummyWindow&) = delete;

    HWND windowHandle() const { return windowHandle_; }

private:
    HMODULE moduleHandle = nullptr;
    HWND windowHandle_ = nullptr;
};

} // namespace Overlay
