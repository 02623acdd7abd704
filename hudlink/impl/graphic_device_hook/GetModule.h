#pragma once

#include <windows.h>

namespace Overlay {

// The handle of a loaded module, its reference count unchanged; a module that is not loaded
// raises the system error "Failed to get module: <name>".
HMODULE getModule(const wchar_t* name);

} // namespace Overlay
