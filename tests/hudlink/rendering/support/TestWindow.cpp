#include "tests/hudlink/rendering/support/TestWindow.h"

#include <stdexcept>

namespace RenderingTest {

namespace {

const wchar_t className[] = L"hudlink_rendering_test_window";

ATOM registerClass()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    return RegisterClassExW(&wc);
}

} // namespace

TestWindow::TestWindow(int width, int height)
{
    static const ATOM atom = registerClass();
    if (!atom)
        throw std::runtime_error("RegisterClassExW failed");
    RECT rect = {0, 0, width, height};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd = CreateWindowExW(0, className, L"hudlink test", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        throw std::runtime_error("CreateWindowExW failed");
}

TestWindow::~TestWindow()
{
    DestroyWindow(hwnd);
}

} // namespace RenderingTest
