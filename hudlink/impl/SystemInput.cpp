#include "hudlink/impl/SystemInput.h"

namespace Overlay {

SystemInput& SystemInput::get()
{
    static SystemInput input;
    return input;
}

SHORT SystemInput::keyState(int virtualKey) const
{
    return GetKeyState(virtualKey);
}

void SystemInput::keyboardState(BYTE (&states)[256]) const
{
    if (!GetKeyboardState(states))
        InputSystem::keyboardState(states);
}

HWND SystemInput::windowFromPoint(POINT screenPoint) const
{
    return WindowFromPoint(screenPoint);
}

POINT SystemInput::screenToClient(HWND window, POINT screenPoint) const
{
    ScreenToClient(window, &screenPoint);
    return screenPoint;
}

void SystemInput::trackMouseLeave(HWND window, bool cancel)
{
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = cancel ? (TME_CANCEL | TME_LEAVE) : TME_LEAVE;
    track.hwndTrack = window;
    track.dwHoverTime = 0;
    TrackMouseEvent(&track);
}

void SystemInput::captureAndFocus(HWND window)
{
    SetCapture(window);
    SetFocus(window);
}

void SystemInput::releaseCapture(HWND window)
{
    if (GetCapture() == window)
        ReleaseCapture();
}

} // namespace Overlay
