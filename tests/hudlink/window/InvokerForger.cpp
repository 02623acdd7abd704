// Another process on the desktop: finds the invoker's message-only window and posts its task
// message with the WPARAM given on the command line (hexadecimal). Exit code 0 when posted.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    const auto forged = static_cast<WPARAM>(std::wcstoull(argv[1], nullptr, 16));
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"OverlayWindowMessageClass", nullptr);
    const UINT message = RegisterWindowMessageW(L"zym_overlay_msg");
    if (!window || !message)
        return 3;
    return PostMessageW(window, message, forged, 0) ? 0 : 4;
}
