#pragma once

#include "overlay_common/ipc/stub/Overlay_types.h"

#include <windows.h>

namespace Overlay {

// What the window hook notices, on the game window's thread. The slot order is part of the
// contract between the hook, the application and the overlay client.
class WindowHookListener {
public:
    virtual ~WindowHookListener() = default;
    // A std::exception escaped the subclass procedure.
    virtual void onHookError() = 0;
    // The first subclassing attempt has finished.
    virtual void onSubclassed(bool ok) = 0;
    virtual void onShiftTab() = 0;
    virtual void onCtrlSpace() = 0;
    // Escape was pressed while input is captured.
    virtual void onEscape(const MSG& message) = 0;
    virtual void onWindowMoved() = 0;
    virtual void onWindowResized() = 0;
    virtual void onWindowDestroyed() = 0;
    virtual void onKeyEvent(const Ipc::Stub::KeyEvent& event) = 0;
    virtual void onMouseMoveEvent(const Ipc::Stub::MouseMoveEvent& event) = 0;
    virtual void onMouseClickEvent(const Ipc::Stub::MouseClickEvent& event) = 0;
    virtual void onMouseWheelEvent(const Ipc::Stub::MouseWheelEvent& event) = 0;
};

} // namespace Overlay
