#pragma once

#include <windows.h>

#include <string>

// One module of the process, as the system's module snapshot gives it.
struct ModuleInfo {
    HMODULE handle = nullptr;
    std::wstring name;
    std::wstring path;
};
