#pragma once

#include <windows.h>

// This process's invoker window: other test processes may have theirs on the same desktop.
inline HWND invokerWindowOfThisProcess()
{
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, L"OverlayWindowMessageClass", nullptr))) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId())
            return window;
    }
    return nullptr;
}
