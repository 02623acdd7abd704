// Another process on the desktop: finds the invoker's message-only window and posts its task
// message with the WPARAM given on the command line (hexadecimal), or WM_CLOSE when the first
// argument is "close". The window is the one of the process whose id follows (decimal): other
// test processes may have theirs on the same desktop. Exit code 0 when posted.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const auto target = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, L"OverlayWindowMessageClass", nullptr))) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == target)
            break;
    }
    if (!window)
        return 3;
    if (std::wcscmp(argv[1], L"close") == 0)
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 4;
    const auto forged = static_cast<WPARAM>(std::wcstoull(argv[1], nullptr, 16));
    const UINT message = RegisterWindowMessageW(L"zym_overlay_msg");
    if (!message)
        return 3;
    return PostMessageW(window, message, forged, 0) ? 0 : 4;
}
