#pragma once

#include "hudlink/impl/InputSystem.h"
#include "hudlink/impl/InputTranslator.h"
#include "hudlink/impl/MessageHooking.h"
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
    // The subclassing, the input system and the message hooks are seams for tests.
    WindowHook(HWND window, bool hotkeysEnabled, WindowSubclassing& subclassing, InputSystem& input,
               MessageHooking& hooking);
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
    // Stored on the render thread, taken on the window thread: the hook can run before its
    // handle is stored.
    std::atomic<HHOOK> messageHook_{nullptr};
    // The subclassing failed: the message hook goes, removed by whichever thread holds its
    // handle first, and no further attempt is made.
    std::atomic<bool> givenUp_{false};
    std::atomic<WindowHookListener*> listener_{nullptr};
    bool hotkeysEnabled_;
    bool subclassed_ = false;
    // Read by the message hook on every message.
    std::atomic<bool> captureInput_{false};
    InputTranslator translator_;
    bool subclassInstalled_ = false;
    WindowSubclassing& subclassing_;
    InputSystem& input_;
    MessageHooking& hooking_;
};

} // namespace Overlay
