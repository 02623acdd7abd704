#pragma once

#include "hudlink/impl/DoubleClickThresholds.h"
#include "hudlink/impl/InputSystem.h"
#include "hudlink/impl/WindowHookListener.h"

#include <windows.h>

#include <cstdint>

namespace Overlay {

// What the mouse events need to remember between messages.
struct ClickState {
    bool leaveTrackingRequested = false;
    std::int32_t lastClickX = 0;
    std::int32_t lastClickY = 0;
    std::uint32_t lastClickTime = 0;
    std::uint32_t lastClickMessage = 0;
    std::uint32_t clickCount = 1;
};

// Turns the game window's keyboard and mouse messages into the IDL's input events, on the
// window thread. A null listener receives nothing; the state changes all the same.
class InputTranslator {
public:
    InputTranslator(InputSystem& input, const DoubleClickThresholds& thresholds);

    // WM_KEYDOWN, WM_KEYUP, WM_CHAR and their WM_SYS forms.
    void translateKey(const MSG& message, WindowHookListener* listener);
    // WM_MOUSEMOVE, the left, right and middle button messages (double clicks as presses),
    // WM_MOUSEWHEEL and WM_MOUSELEAVE.
    void translateMouse(const MSG& message, WindowHookListener* listener);
    // Windows has ended leave tracking with a WM_MOUSELEAVE that was not translated.
    void mouseLeft();

    const ClickState& clickState() const { return state_; }

private:
    bool isInsideDoubleClickWindow(std::int32_t x, std::int32_t y, std::uint32_t time) const;
    void forgetLastClickOutside(std::int32_t x, std::int32_t y, std::uint32_t time);
    void press(const MSG& message, UINT downMessage, WindowHookListener* listener);
    void release(const MSG& message, WindowHookListener* listener);
    void wheel(const MSG& message, WindowHookListener* listener);
    void leave(const MSG& message, WindowHookListener* listener);

    InputSystem& input_;
    DoubleClickThresholds thresholds_;
    ClickState state_;
};

} // namespace Overlay
