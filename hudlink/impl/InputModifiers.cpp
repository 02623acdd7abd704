#include "hudlink/impl/InputModifiers.h"

#include "overlay_common/ipc/stub/Overlay_types.h"

namespace Overlay {
namespace {

using Flags = Ipc::Stub::EventFlags;

bool isDown(const InputSystem& input, int virtualKey)
{
    return input.keyState(virtualKey) < 0;
}

bool isToggled(const InputSystem& input, int virtualKey)
{
    return (input.keyState(virtualKey) & 1) != 0;
}

// The bits both kinds of event read from the key state.
std::int32_t lockAndAltModifiers(const InputSystem& input)
{
    std::int32_t modifiers = 0;
    if (isToggled(input, VK_CAPITAL))
        modifiers |= Flags::EVENTFLAG_CAPS_LOCK_ON;
    if (isDown(input, VK_MENU))
        modifiers |= Flags::EVENTFLAG_ALT_DOWN;
    if (isToggled(input, VK_NUMLOCK))
        modifiers |= Flags::EVENTFLAG_NUM_LOCK_ON;
    return modifiers;
}

std::int32_t sideOf(const InputSystem& input, int leftKey, int rightKey)
{
    if (isDown(input, leftKey))
        return Flags::EVENTFLAG_IS_LEFT;
    if (isDown(input, rightKey))
        return Flags::EVENTFLAG_IS_RIGHT;
    return 0;
}

std::int32_t keyCodeModifiers(const InputSystem& input, WPARAM keyCode, LPARAM lParam)
{
    const bool extended = (lParam & (1 << 24)) != 0;
    switch (keyCode) {
    case VK_CLEAR:
    case VK_NUMPAD0:
    case VK_NUMPAD1:
    case VK_NUMPAD2:
    case VK_NUMPAD3:
    case VK_NUMPAD4:
    case VK_NUMPAD5:
    case VK_NUMPAD6:
    case VK_NUMPAD7:
    case VK_NUMPAD8:
    case VK_NUMPAD9:
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
    case VK_DECIMAL:
    case VK_DIVIDE:
    case VK_NUMLOCK: return Flags::EVENTFLAG_IS_KEY_PAD;
    case VK_RETURN: return extended ? Flags::EVENTFLAG_IS_KEY_PAD : 0;
    // Without the extended flag these come from the numeric keypad.
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE: return extended ? 0 : Flags::EVENTFLAG_IS_KEY_PAD;
    case VK_SHIFT: return sideOf(input, VK_LSHIFT, VK_RSHIFT);
    case VK_CONTROL: return sideOf(input, VK_LCONTROL, VK_RCONTROL);
    case VK_MENU: return sideOf(input, VK_LMENU, VK_RMENU);
    case VK_LWIN: return Flags::EVENTFLAG_IS_LEFT;
    case VK_RWIN: return Flags::EVENTFLAG_IS_RIGHT;
    default: return 0;
    }
}

} // namespace

std::int32_t keyModifiers(const InputSystem& input, WPARAM wParam, LPARAM lParam)
{
    std::int32_t modifiers = lockAndAltModifiers(input);
    if (isDown(input, VK_SHIFT))
        modifiers |= Flags::EVENTFLAG_SHIFT_DOWN;
    if (isDown(input, VK_CONTROL))
        modifiers |= Flags::EVENTFLAG_CONTROL_DOWN;
    return modifiers | keyCodeModifiers(input, wParam, lParam);
}

std::int32_t mouseModifiers(const InputSystem& input, WPARAM wParam)
{
    std::int32_t modifiers = lockAndAltModifiers(input);
    if (wParam & MK_SHIFT)
        modifiers |= Flags::EVENTFLAG_SHIFT_DOWN;
    if (wParam & MK_CONTROL)
        modifiers |= Flags::EVENTFLAG_CONTROL_DOWN;
    if (wParam & MK_LBUTTON)
        modifiers |= Flags::EVENTFLAG_LEFT_MOUSE_BUTTON;
    if (wParam & MK_MBUTTON)
        modifiers |= Flags::EVENTFLAG_MIDDLE_MOUSE_BUTTON;
    if (wParam & MK_RBUTTON)
        modifiers |= Flags::EVENTFLAG_RIGHT_MOUSE_BUTTON;
    return modifiers;
}

} // namespace Overlay
