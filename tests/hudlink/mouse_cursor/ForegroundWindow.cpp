#include "tests/hudlink/mouse_cursor/ForegroundWindow.h"

namespace CursorTest {

namespace {

constexpr const wchar_t* className = L"CursorTestWindow";

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

ForegroundWindow::ForegroundWindow()
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, className, L"Cursor test", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr)
        return;
    const DWORD deadline = GetTickCount() + 5000;
    while (GetTickCount() < deadline) {
        SetForegroundWindow(hwnd_);
        pumpMessages();
        if (GetForegroundWindow() == hwnd_) {
            foreground_ = true;
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

ForegroundWindow::~ForegroundWindow()
{
    if (hwnd_ != nullptr)
        DestroyWindow(hwnd_);
    UnregisterClassW(className, GetModuleHandleW(nullptr));
}

} // namespace CursorTest
