#include "hudlink/impl/InputModifiers.h"

#include "overlay_common/ipc/stub/Overlay_types.h"

namespace Overlay {
namespace {

using Flags = Ipc::Stub::EventFlags;

// The key state read once per message: under Wine every GetKeyState is a round trip to the
// server (about 19 us measured here), and an event reads up to seven keys.
class KeyStates {
public:
    explicit KeyStates(const InputSystem& input) { input.keyboardState(states_); }

    bool isDown(int virtualKey) const { return (states_[virtualKey] & 0x80) != 0; }
    bool isToggled(int virtualKey) const { return (states_[virtualKey] & 1) != 0; }

private:
    BYTE states_[256];
};

// The bits both kinds of event read from the key state.
std::int32_t lockAndAltModifiers(const KeyStates& keys)
{
    std::int32_t modifiers = 0;
    if (keys.isToggled(VK_CAPITAL))
        modifiers |= Flags::EVENTFLAG_CAPS_LOCK_ON;
    if (keys.isDown(VK_MENU))
        modifiers |= Flags::EVENTFLAG_ALT_DOWN;
    if (keys.isToggled(VK_NUMLOCK))
        modifiers |= Flags::EVENTFLAG_NUM_LOCK_ON;
    return modifiers;
}

std::int32_t sideOf(const KeyStates& keys, int leftKey, int rightKey)
{
    if (keys.isDown(leftKey))
        return Flags::EVENTFLAG_IS_LEFT;
    if (keys.isDown(rightKey))
        return Flags::EVENTFLAG_IS_RIGHT;
    return 0;
}

std::int32_t keyCodeModifiers(const KeyStates& keys, WPARAM keyCode, LPARAM lParam)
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
    case VK_SHIFT: return sideOf(keys, VK_LSHIFT, VK_RSHIFT);
    case VK_CONTROL: return sideOf(keys, VK_LCONTROL, VK_RCONTROL);
    case VK_MENU: return sideOf(keys, VK_LMENU, VK_RMENU);
    case VK_LWIN: return Flags::EVENTFLAG_IS_LEFT;
    case VK_RWIN: return Flags::EVENTFLAG_IS_RIGHT;
    default: return 0;
    }
}

} // namespace

std::int32_t keyModifiers(const InputSystem& input, WPARAM wParam, LPARAM lParam)
{
    const KeyStates keys(input);
    std::int32_t modifiers = lockAndAltModifiers(keys);
    if (keys.isDown(VK_SHIFT))
        modifiers |= Flags::EVENTFLAG_SHIFT_DOWN;
    if (keys.isDown(VK_CONTROL))
        modifiers |= Flags::EVENTFLAG_CONTROL_DOWN;
    return modifiers | keyCodeModifiers(keys, wParam, lParam);
}

std::int32_t mouseModifiers(const InputSystem& input, WPARAM wParam)
{
    std::int32_t modifiers = lockAndAltModifiers(KeyStates(input));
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
