#include "hudlink/impl/WindowHook.h"

#include "err/MakeSystemError.h"
#include "err/ThrowIf.h"
#include "hudlink/impl/DoubleClickThresholds.h"
#include "hudlink/impl/SystemInput.h"
#include "hudlink/impl/SystemMessageHooking.h"
#include "hudlink/impl/SystemSubclassing.h"
#include "hudlink/impl/_maintenance/pch.h"

#include <exception>
#include <string_view>

namespace Overlay {
namespace {

enum class Disposition { pass, withhold, key, mouse };

// What happens to a message for the game window while input is captured.
Disposition captured(UINT message)
{
    switch (message) {
    case WM_NCHITTEST:
    case WM_NCXBUTTONDOWN:
    case WM_NCXBUTTONUP:
    case WM_NCXBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_MOUSEHWHEEL:
    case WM_NCMOUSEHOVER:
    case WM_MOUSEHOVER: return Disposition::withhold;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return Disposition::key;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE: return Disposition::mouse;
    default:
        // WM_NCMOUSEMOVE to WM_NCMBUTTONDBLCLK.
        if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK)
            return Disposition::withhold;
        return Disposition::pass;
    }
}

bool isAutoRepeat(LPARAM lParam)
{
    return (lParam & (1 << 30)) != 0;
}

// The game's loop dispatches nothing for it.
void neutralise(MSG& message)
{
    message.hwnd = nullptr;
    message.message = WM_NULL;
}

void logCaught(const std::exception& error)
{
    LOG_ERROR(std::string_view(error.what()));
}

} // namespace

WindowHook::WindowHook(HWND window, bool hotkeysEnabled)
    : WindowHook(window, hotkeysEnabled, SystemSubclassing::get(), SystemInput::get(), SystemMessageHooking::get())
{
}

WindowHook::WindowHook(HWND window, bool hotkeysEnabled, WindowSubclassing& subclassing, InputSystem& input,
                       MessageHooking& hooking)
    : SingleInstance<WindowHook>(this), window_(window), hotkeysEnabled_(hotkeysEnabled),
      translator_(input, DoubleClickThresholds::system()), subclassing_(subclassing), input_(input), hooking_(hooking)
{
    LOG_INFO(L"Hooking Window");
    checkWindow();
}

WindowHook::~WindowHook()
{
    removeSubclass();
    uninstallHook();
}

void WindowHook::checkWindow() const
{
    if (!window_)
        Err::makeSystemError(ERROR_INVALID_HANDLE, "Window handle is null")->raise();
}

void WindowHook::installHook()
{
    if (!messageHook_.load()) {
        checkWindow();
        const HHOOK hook = hooking_.install(&WindowHook::hookProcedure, GetWindowThreadProcessId(window_, nullptr));
        throwIfNull(hook, "Failed to SetWindowsHookEx");
        HHOOK none = nullptr;
        if (!messageHook_.compare_exchange_strong(none, hook)) {
            // The window's thread ran the hook and installed its own after a WM_SIZE before this
            // handle was here: a second hook would see every message twice.
            hooking_.remove(hook);
            return;
        }
        // The window's thread may have given up before the handle was here to remove.
        if (givenUp_.load()) {
            uninstallHook();
            return;
        }
        // The hook runs when the window's thread next removes a message, and an idle queue may
        // have none for long: give it one that every window procedure ignores.
        if (!PostMessageW(window_, WM_NULL, 0, 0))
            LOG_WARN(L"Failed to post WM_NULL to the game window: %1", static_cast<unsigned long>(GetLastError()));
    }
}

void WindowHook::uninstallHook()
{
    if (const HHOOK hook = messageHook_.exchange(nullptr))
        hooking_.remove(hook);
}

void WindowHook::removeSubclass()
{
    // The subclass counts as installed while its removal fails.
    if (subclassInstalled_ && window_ && subclassing_.remove(window_, &WindowHook::subclassProcedure))
        subclassInstalled_ = false;
}

void WindowHook::setListener(WindowHookListener* listener)
{
    listener_.exchange(listener);
}

void WindowHook::setCaptureInput(bool capture)
{
    captureInput_.store(capture);
}

bool WindowHook::isSubclassed() const
{
    return subclassed_;
}

RectI WindowHook::getClientRect() const
{
    checkWindow();
    RECT rect{};
    throwIfFalse(GetClientRect(window_, &rect), "GetClientRect error");
    return RectI{rect.left, rect.top, rect.right, rect.bottom};
}

RectI WindowHook::clientToScreen(const RectI& rect) const
{
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    throwIfFalse(ClientToScreen(window_, &topLeft), "ClientToScreen error");
    throwIfFalse(ClientToScreen(window_, &bottomRight), "ClientToScreen error");
    return RectI{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

LRESULT CALLBACK WindowHook::hookProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    WindowHook* self = instance();
    if (self && code == HC_ACTION && (wParam & PM_REMOVE) && message) {
        // Nothing unwinds into the game's message loop.
        try {
            if (self->onRemovedMessage(*message))
                return 0;
        } catch (const std::exception& error) {
            logCaught(error);
        } catch (...) {
            LOG_ERROR(L"Unknown exception");
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool WindowHook::onRemovedMessage(MSG& message)
{
    if (!subclassed_ && (givenUp_.load() || !trySubclass()))
        return false;
    if (!window_ || message.hwnd != window_)
        return false;
    if (message.message == WM_KEYDOWN && matchHotkey(message)) {
        neutralise(message);
        return true;
    }
    if (!captureInput_.load()) {
        // Windows has ended the tracking: the next move while captured must ask again.
        if (message.message == WM_MOUSELEAVE)
            translator_.mouseLeft();
        return false;
    }

    WindowHookListener* listener = listener_.load();
    switch (captured(message.message)) {
    case Disposition::pass: return false;
    case Disposition::withhold: break;
    case Disposition::key:
        // Queues the character messages, which this hook sees next.
        TranslateMessage(&message);
        translator_.translateKey(message, listener);
        break;
    case Disposition::mouse: translator_.translateMouse(message, listener); break;
    }
    neutralise(message);
    return true;
}

bool WindowHook::trySubclass()
{
    if (!subclassInstalled_) {
        if (subclassing_.install(window_, &WindowHook::subclassProcedure, reinterpret_cast<DWORD_PTR>(this)))
            subclassInstalled_ = true;
        else
            LOG_ERROR(L"Failed to subclass window: %1", static_cast<unsigned long>(GetLastError()));
    }
    subclassed_ = subclassInstalled_;
    if (!subclassed_) {
        // No further attempt: the hook goes, here or in installHook when its handle is not there yet.
        givenUp_.store(true);
        removeSubclass();
        uninstallHook();
    }
    if (WindowHookListener* listener = listener_.load())
        listener->onSubclassed(subclassed_);
    return subclassed_;
}

bool WindowHook::matchHotkey(const MSG& message)
{
    if (!hotkeysEnabled_ || isAutoRepeat(message.lParam))
        return false;
    WindowHookListener* listener = listener_.load();
    if (message.wParam == VK_TAB && input_.keyState(VK_SHIFT) < 0) {
        if (listener)
            listener->onShiftTab();
        return true;
    }
    if (message.wParam == VK_SPACE && input_.keyState(VK_CONTROL) < 0) {
        if (listener)
            listener->onCtrlSpace();
        return true;
    }
    return false;
}

LRESULT CALLBACK WindowHook::subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR)
{
    if (WindowHook* self = instance()) {
        LRESULT result = 0;
        if (self->onSubclassMessage(window, message, wParam, lParam, result))
            return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool WindowHook::onSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    try {
        WindowHookListener* listener = listener_.load();
        switch (message) {
        case WM_MOVE:
            if (listener)
                listener->onWindowMoved();
            break;
        case WM_SIZE:
            if (listener)
                listener->onWindowResized();
            // Again first in the chain, ahead of any hook the game installed since.
            uninstallHook();
            installHook();
            break;
        case WM_SETCURSOR:
            if (captureInput_.load()) {
                result = 0;
                return true;
            }
            break;
        case WM_INPUT:
            // The system's own handling frees the raw input; the game never sees it.
            if (captureInput_.load()) {
                result = DefWindowProcW(window, message, wParam, lParam);
                return true;
            }
            break;
        case WM_NCDESTROY:
            if (window_) {
                removeSubclass();
                uninstallHook();
                window_ = nullptr;
                if (listener)
                    listener->onWindowDestroyed();
            }
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        try {
            if (WindowHookListener* listener = listener_.load())
                listener->onHookError();
        } catch (...) {
        }
        logCaught(error);
    } catch (...) {
        LOG_ERROR(L"Unknown exception");
    }
    return false;
}

} // namespace Overlay
