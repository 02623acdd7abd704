#pragma once

#include <windows.h>

namespace Overlay {

// The address of an export of the module; a missing one raises the system error "Failed to get proc address: <name>".
void* getProcAddress(HMODULE module, const char* name);

} // namespace Overlay
