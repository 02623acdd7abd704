#pragma once

#include <windows.h>
#include <commctrl.h>

namespace Overlay {

// SetWindowSubclass and RemoveWindowSubclass with subclass id 0.
class WindowSubclassing {
public:
    virtual ~WindowSubclassing() = default;
    virtual bool install(HWND window, SUBCLASSPROC procedure, DWORD_PTR data) = 0;
    virtual bool remove(HWND window, SUBCLASSPROC procedure) = 0;
};

} // namespace Overlay
