#include "hudlink/impl/InputTranslator.h"

#include "hudlink/impl/InputModifiers.h"

#include <cstdlib>

namespace Overlay {
namespace {

using Ipc::Stub::KeyEvent;
using Ipc::Stub::KeyEventType;
using Ipc::Stub::MouseButtonType;
using Ipc::Stub::MouseClickEvent;
using Ipc::Stub::MouseEvent;
using Ipc::Stub::MouseMoveEvent;
using Ipc::Stub::MouseWheelEvent;

bool isAutoRepeat(LPARAM lParam)
{
    return (lParam & (1 << 30)) != 0;
}

// Client coordinates packed as two signed 16-bit numbers; negative while the mouse is captured
// and outside the window.
Ipc::Stub::PointI pointOf(LPARAM lParam)
{
    Ipc::Stub::PointI point;
    point.x = static_cast<std::int16_t>(lParam & 0xFFFF);
    point.y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
    return point;
}

Ipc::Stub::PointI pointOf(POINT client)
{
    Ipc::Stub::PointI point;
    point.x = client.x;
    point.y = client.y;
    return point;
}

MouseEvent mouseBase(const InputSystem& input, const MSG& message, const Ipc::Stub::PointI& point)
{
    MouseEvent base;
    base.point = point;
    base.modifiers = mouseModifiers(input, message.wParam);
    return base;
}

MouseButtonType::type buttonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return MouseButtonType::MBT_RIGHT;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return MouseButtonType::MBT_MIDDLE;
    default: return MouseButtonType::MBT_LEFT;
    }
}

KeyEventType::type keyTypeOf(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyEventType::KEYEVENT_RAWKEYDOWN;
    case WM_KEYUP:
    case WM_SYSKEYUP: return KeyEventType::KEYEVENT_KEYUP;
    default: return KeyEventType::KEYEVENT_CHAR;
    }
}

} // namespace

InputTranslator::InputTranslator(InputSystem& input, const DoubleClickThresholds& thresholds)
    : input_(input), thresholds_(thresholds)
{
}

void InputTranslator::translateKey(const MSG& message, WindowHookListener* listener)
{
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && !isAutoRepeat(message.lParam) && listener)
        listener->onEscape(message);

    KeyEvent event;
    event.type = keyTypeOf(message.message);
    event.modifiers = keyModifiers(input_, message.wParam, message.lParam);
    event.windowsKeyCode = static_cast<std::int32_t>(message.wParam);
    event.nativeKeyCode = static_cast<std::int32_t>(message.lParam);
    event.isSystemKey =
        message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP || message.message == WM_SYSCHAR;
    event.character = 0;
    event.unmodifiedCharacter = 0;
    if (listener)
        listener->onKeyEvent(event);
}

void InputTranslator::translateMouse(const MSG& message, WindowHookListener* listener)
{
    switch (message.message) {
    case WM_MOUSEMOVE: {
        const auto point = pointOf(message.lParam);
        forgetLastClickOutside(point.x, point.y, message.time);
        if (!state_.leaveTrackingRequested) {
            input_.trackMouseLeave(message.hwnd, false);
            state_.leaveTrackingRequested = true;
        }
        MouseMoveEvent event;
        event.base = mouseBase(input_, message, point);
        event.mouseLeave = false;
        if (listener)
            listener->onMouseMoveEvent(event);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: press(message, message.message, listener); return;
    // With CS_DBLCLKS the second press of a double click arrives only as this message.
    case WM_LBUTTONDBLCLK: press(message, WM_LBUTTONDOWN, listener); return;
    case WM_RBUTTONDBLCLK: press(message, WM_RBUTTONDOWN, listener); return;
    case WM_MBUTTONDBLCLK: press(message, WM_MBUTTONDOWN, listener); return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: release(message, listener); return;
    case WM_MOUSEWHEEL: wheel(message, listener); return;
    case WM_MOUSELEAVE: leave(message, listener); return;
    default: return;
    }
}

void InputTranslator::mouseLeft()
{
    state_.leaveTrackingRequested = false;
}

bool InputTranslator::isInsideDoubleClickWindow(std::int32_t x, std::int32_t y, std::uint32_t time) const
{
    // Unsigned difference: a series survives the wrap of the millisecond counter.
    return std::abs(state_.lastClickX - x) <= thresholds_.halfWidth &&
           std::abs(state_.lastClickY - y) <= thresholds_.halfHeight && time - state_.lastClickTime <= thresholds_.time;
}

void InputTranslator::forgetLastClickOutside(std::int32_t x, std::int32_t y, std::uint32_t time)
{
    if (isInsideDoubleClickWindow(x, y, time))
        return;
    state_.lastClickX = 0;
    state_.lastClickY = 0;
    state_.lastClickTime = 0;
    state_.lastClickMessage = 0;
    state_.clickCount = 1;
}

void InputTranslator::press(const MSG& message, UINT downMessage, WindowHookListener* listener)
{
    const auto point = pointOf(message.lParam);
    const bool inSeries =
        isInsideDoubleClickWindow(point.x, point.y, message.time) && state_.lastClickMessage == downMessage;
    input_.captureAndFocus(message.hwnd);
    if (inSeries && state_.clickCount < 3) {
        ++state_.clickCount;
    } else {
        // A fourth press starts a new series from its own point.
        state_.clickCount = 1;
        state_.lastClickX = point.x;
        state_.lastClickY = point.y;
    }
    state_.lastClickTime = message.time;
    state_.lastClickMessage = downMessage;

    MouseClickEvent event;
    event.base = mouseBase(input_, message, point);
    event.type = buttonOf(message.message);
    event.mouseUp = false;
    event.clickCount = static_cast<std::int32_t>(state_.clickCount);
    if (listener)
        listener->onMouseClickEvent(event);
}

void InputTranslator::release(const MSG& message, WindowHookListener* listener)
{
    input_.releaseCapture(message.hwnd);
    MouseClickEvent event;
    event.base = mouseBase(input_, message, pointOf(message.lParam));
    event.type = buttonOf(message.message);
    event.mouseUp = true;
    event.clickCount = static_cast<std::int32_t>(state_.clickCount);
    if (listener)
        listener->onMouseClickEvent(event);
}

void InputTranslator::wheel(const MSG& message, WindowHookListener* listener)
{
    if (input_.windowFromPoint(message.pt) != message.hwnd)
        return;
    const auto delta = static_cast<std::int16_t>((message.wParam >> 16) & 0xFFFF);
    const bool shift = input_.keyState(VK_SHIFT) < 0;
    MouseWheelEvent event;
    event.base = mouseBase(input_, message, pointOf(input_.screenToClient(message.hwnd, message.pt)));
    event.deltaX = shift ? delta : 0;
    event.deltaY = shift ? 0 : delta;
    if (listener)
        listener->onMouseWheelEvent(event);
}

void InputTranslator::leave(const MSG& message, WindowHookListener* listener)
{
    // Windows leaves the lParam of this message 0, so the point (0, 0) is the one tested.
    const auto packed = pointOf(message.lParam);
    forgetLastClickOutside(packed.x, packed.y, message.time);
    if (state_.leaveTrackingRequested) {
        input_.trackMouseLeave(message.hwnd, true);
        state_.leaveTrackingRequested = false;
    }
    MouseMoveEvent event;
    event.base = mouseBase(input_, message, pointOf(input_.screenToClient(message.hwnd, message.pt)));
    event.mouseLeave = true;
    if (listener)
        listener->onMouseMoveEvent(event);
}

} // namespace Overlay
