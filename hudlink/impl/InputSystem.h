#pragma once

#include <windows.h>

namespace Overlay {

// The parts of Windows that the input translation reads or changes on the window thread.
class InputSystem {
public:
    virtual ~InputSystem() = default;
    // GetKeyState: negative while the key is down, low bit set while it is toggled on.
    virtual SHORT keyState(int virtualKey) const = 0;
    // GetKeyboardState: every key as keyState gives it (high bit: down; low bit: toggled on).
    virtual void keyboardState(BYTE (&states)[256]) const
    {
        for (int key = 0; key < 256; ++key) {
            const SHORT state = keyState(key);
            states[key] = static_cast<BYTE>((state < 0 ? 0x80 : 0) | (state & 1));
        }
    }
    virtual HWND windowFromPoint(POINT screenPoint) const = 0;
    virtual POINT screenToClient(HWND window, POINT screenPoint) const = 0;
    // TrackMouseEvent with TME_LEAVE, or with TME_CANCEL | TME_LEAVE when cancel is true.
    virtual void trackMouseLeave(HWND window, bool cancel) = 0;
    // SetCapture and SetFocus, for a button press.
    virtual void captureAndFocus(HWND window) = 0;
    // ReleaseCapture when the window holds the capture, for a button release.
    virtual void releaseCapture(HWND window) = 0;
};

} // namespace Overlay
