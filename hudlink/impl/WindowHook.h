#pragma once

#include "hudlink/impl/InputSystem.h"
#include "hudlink/impl/InputTranslator.h"
#include "hudlink/impl/RectI.h"
#include "hudlink/impl/WindowHookListener.h"
#include "hudlink/impl/WindowSubclassing.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"

#include <windows.h>

#include <atomic>

namespace Overlay {

// Sits between the game window and the game's message handling: a WH_GETMESSAGE hook on the
// window's thread sees every message the game's loop removes (hotkeys, and while input is
// captured the keyboard and mouse, withheld from the game and translated for the listener); a
// subclass, made from that thread, reports moves, sizes and the window's end.
class WindowHook : public SingleInstance<WindowHook> {
public:
    WindowHook(HWND window, bool hotkeysEnabled);
    // The subclassing and the input system are seams for tests.
    WindowHook(HWND window, bool hotkeysEnabled, WindowSubclassing& subclassing, InputSystem& input);
    ~WindowHook();

    void installHook();
    void setListener(WindowHookListener* listener);
    void setCaptureInput(bool capture);
    bool isSubclassed() const;
    RectI getClientRect() const;
    RectI clientToScreen(const RectI& rect) const;

private:
    static LRESULT CALLBACK hookProcedure(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR data);

    void checkWindow() const;
    // True when the message was neutralised and the next hook is not to be called.
    bool onRemovedMessage(MSG& message);
    bool trySubclass();
    bool matchHotkey(const MSG& message);
    // Returns true when the game's window procedure must not see the message.
    bool onSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void removeSubclass();
    void uninstallHook();

    HWND window_;
    HHOOK messageHook_ = nullptr;
    std::atomic<WindowHookListener*> listener_{nullptr};
    bool hotkeysEnabled_;
    bool subclassed_ = false;
    // Read by the message hook on every message.
    std::atomic<bool> captureInput_{false};
    InputTranslator translator_;
    bool subclassInstalled_ = false;
    WindowSubclassing& subclassing_;
    InputSystem& input_;
};

} // namespace Overlay
