#pragma once

#include <windows.h>

namespace Overlay {

// The five cursor functions that the cursor hook hooks. The hook takes them as a parameter so that
// a test can stand in for failures the system does not produce here.
struct CursorFunctions {
    decltype(&::GetCursorPos) getCursorPos;
    decltype(&::SetCursorPos) setCursorPos;
    decltype(&::ShowCursor) showCursor;
    decltype(&::SetCursor) setCursor;
    decltype(&::GetCursor) getCursor;

    // The functions as this library's imports resolve them.
    static CursorFunctions system() noexcept
    {
        return {&::GetCursorPos, &::SetCursorPos, &::ShowCursor, &::SetCursor, &::GetCursor};
    }
};

} // namespace Overlay
