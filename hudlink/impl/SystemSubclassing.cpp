#include "hudlink/impl/SystemSubclassing.h"

namespace Overlay {

SystemSubclassing& SystemSubclassing::get()
{
    static SystemSubclassing subclassing;
    return subclassing;
}

bool SystemSubclassing::install(HWND window, SUBCLASSPROC procedure, DWORD_PTR data)
{
    return SetWindowSubclass(window, procedure, 0, data) != FALSE;
}

bool SystemSubclassing::remove(HWND window, SUBCLASSPROC procedure)
{
    return RemoveWindowSubclass(window, procedure, 0) != FALSE;
}

} // namespace Overlay
