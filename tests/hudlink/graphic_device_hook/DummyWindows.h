#pragma once

#include <windows.h>

namespace GraphicsHookTest {

// The hidden windows of the throw-away devices that this process still has; other processes on
// the display (tests running beside this one) may have their own.
inline unsigned dummyWindowsOfThisProcess()
{
    struct Search {
        DWORD process;
        unsigned found;
    } search{::GetCurrentProcessId(), 0};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t title[32] = {};
            ::GetWindowTextW(window, title, 32);
            if (process == s.process && lstrcmpW(title, L"Dummy Window") == 0)
                ++s.found;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace GraphicsHookTest
