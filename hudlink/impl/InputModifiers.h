#pragma once
// The EventFlags bits of the IDL's input events.

#include "hudlink/impl/InputSystem.h"

#include <windows.h>

#include <cstdint>

namespace Overlay {

// Modifiers of a key message: lock and modifier keys from the key state, plus the bits of its
// virtual-key code (wParam, read as a key code for character messages too).
std::int32_t keyModifiers(const InputSystem& input, WPARAM wParam, LPARAM lParam);

// Modifiers of a mouse message: Shift, Control and the buttons from its wParam, the rest from
// the key state.
std::int32_t mouseModifiers(const InputSystem& input, WPARAM wParam);

} // namespace Overlay
