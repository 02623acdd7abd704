#pragma once

#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/Hook.h"

#include <windows.h>

#include <winternl.h>

#include <memory>

namespace Overlay {

// Hooks the four load-library functions and the loader entry LdrLoadDll, so that a request for a
// blacklisted module fails as if access had been denied. Attaching is the owner's job.
class LoadLibraryHook : public SingleInstance<LoadLibraryHook> {
public:
    // Every parameter at full width: Windows passes a pointer as the second.
    using LdrLoadDllFunction = NTSTATUS(NTAPI*)(PWSTR searchPath, PULONG characteristics, PUNICODE_STRING moduleName,
                                                PVOID* moduleHandle);

    LoadLibraryHook();
    ~LoadLibraryHook();

    // The four load-library hooks, then the LdrLoadDll hook when ntdll has that entry.
    HookList getHooks();

private:
    static HMODULE WINAPI hookLoadLibraryA(LPCSTR name);
    static HMODULE WINAPI hookLoadLibraryW(LPCWSTR name);
    static HMODULE WINAPI hookLoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
    static HMODULE WINAPI hookLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
    static NTSTATUS NTAPI hookLdrLoadDll(PWSTR searchPath, PULONG characteristics, PUNICODE_STRING moduleName,
                                         PVOID* moduleHandle);

    Hook loadLibraryAHook_;
    Hook loadLibraryWHook_;
    Hook loadLibraryExAHook_;
    Hook loadLibraryExWHook_;
    std::unique_ptr<Hook> ldrLoadDllHook_;
};

} // namespace Overlay
