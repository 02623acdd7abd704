// Another process on the desktop: finds the invoker's message-only window and posts its task
// message with the WPARAM given on the command line (hexadecimal). The window is the one of the
// process whose id follows (decimal): other test processes may have theirs on the same desktop.
// Exit code 0 when posted.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const auto forged = static_cast<WPARAM>(std::wcstoull(argv[1], nullptr, 16));
    const auto target = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, L"OverlayWindowMessageClass", nullptr))) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == target)
            break;
    }
    const UINT message = RegisterWindowMessageW(L"zym_overlay_msg");
    if (!window || !message)
        return 3;
    return PostMessageW(window, message, forged, 0) ? 0 : 4;
}
