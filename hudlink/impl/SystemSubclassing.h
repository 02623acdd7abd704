#pragma once

#include "hudlink/impl/WindowSubclassing.h"

namespace Overlay {

// Straight through to comctl32.
class SystemSubclassing : public WindowSubclassing {
public:
    static SystemSubclassing& get();

    bool install(HWND window, SUBCLASSPROC procedure, DWORD_PTR data) override;
    bool remove(HWND window, SUBCLASSPROC procedure) override;
};

} // namespace Overlay
