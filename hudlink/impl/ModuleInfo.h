#pragma once

#include <windows.h>

#include <string>

namespace Overlay {

// One module of the process, as the system's module snapshot gives it.
struct ModuleInfo {
    HMODULE handle = nullptr;
    std::wstring name;
    std::wstring path;
};

} // namespace Overlay
