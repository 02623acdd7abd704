#pragma once
// The player's side of the one shared display: bringing the game's window to the foreground and
// sending it keys, clicks and the wheel through the system's input queue (SendInput), as a
// keyboard and a mouse would. Tests that use it hold the CTest resource lock "desktop".

#include <windows.h>

#include <chrono>

namespace EndToEnd {

// Makes `window` (of any process) the topmost and foreground window, so that the windows other
// programs make meanwhile stay beneath it; false when it is not foreground after `limit`.
bool bringToForeground(HWND window, std::chrono::milliseconds limit = std::chrono::seconds(5));
// Whether the screen point is on `window`: where a click there goes.
bool isOn(HWND window, POINT screen);

void keyDown(WORD virtualKey);
void keyUp(WORD virtualKey);
// Down and up.
void pressKey(WORD virtualKey);
// Down and up with `modifier` held around them (VK_SHIFT, VK_CONTROL).
void pressKeyWith(WORD modifier, WORD virtualKey);

// Moves the cursor to the screen point and clicks (down and up) the left or right button there.
void click(POINT screen, bool right = false);
// Moves the cursor to the screen point and turns the wheel by `delta` (WHEEL_DELTA a notch).
void turnWheel(POINT screen, int delta);

} // namespace EndToEnd
