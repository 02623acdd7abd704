#pragma once

#include "hudlink/impl/InputSystem.h"

namespace Overlay {

// The input system of the calling thread, straight through to user32.
class SystemInput : public InputSystem {
public:
    // The one shared object; it has no state.
    static SystemInput& get();

    SHORT keyState(int virtualKey) const override;
    void keyboardState(BYTE (&states)[256]) const override;
    HWND windowFromPoint(POINT screenPoint) const override;
    POINT screenToClient(HWND window, POINT screenPoint) const override;
    void trackMouseLeave(HWND window, bool cancel) override;
    void captureAndFocus(HWND window) override;
    void releaseCapture(HWND window) override;
};

} // namespace Overlay
