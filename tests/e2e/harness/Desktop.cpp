#include "tests/e2e/harness/Desktop.h"

#include <thread>

namespace EndToEnd {

namespace {

void sendKey(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

void sendMouse(DWORD flags, int wheel = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = static_cast<DWORD>(wheel);
    ::SendInput(1, &input, sizeof(input));
}

} // namespace

bool bringToForeground(HWND window, std::chrono::milliseconds limit)
{
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        ::SetForegroundWindow(window);
        if (::GetForegroundWindow() == window) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool isOn(HWND window, POINT screen)
{
    const HWND found = ::WindowFromPoint(screen);
    return found == window || ::IsChild(window, found);
}

void keyDown(WORD virtualKey)
{
    sendKey(virtualKey, false);
}

void keyUp(WORD virtualKey)
{
    sendKey(virtualKey, true);
}

void pressKey(WORD virtualKey)
{
    keyDown(virtualKey);
    keyUp(virtualKey);
}

void pressKeyWith(WORD modifier, WORD virtualKey)
{
    keyDown(modifier);
    pressKey(virtualKey);
    keyUp(modifier);
}

void click(POINT screen, bool right)
{
    ::SetCursorPos(screen.x, screen.y);
    sendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    sendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void turnWheel(POINT screen, int delta)
{
    ::SetCursorPos(screen.x, screen.y);
    sendMouse(MOUSEEVENTF_WHEEL, delta);
}

} // namespace EndToEnd
