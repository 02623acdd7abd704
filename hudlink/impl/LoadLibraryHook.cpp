#include "hudlink/impl/LoadLibraryHook.h"

#include "hudlink/impl/Blacklist.h"
#include "hudlink/impl/RealFunction.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "log/Log.h"

namespace Overlay {

namespace {

constexpr NTSTATUS statusAccessDenied = static_cast<NTSTATUS>(0xC0000022);

std::unique_ptr<Hook> makeLdrLoadDllHook(LoadLibraryHook::LdrLoadDllFunction replacement)
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        LOG_ERROR(L"Failed to get ntdll.dll");
        return nullptr;
    }
    const auto target = reinterpret_cast<LoadLibraryHook::LdrLoadDllFunction>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLoadDll")));
    if (target == nullptr) {
        LOG_ERROR(L"Failed to get LdrLoadDll");
        return nullptr;
    }
    return std::make_unique<Hook>(target, replacement, "LdrLoadDllHook");
}

// A refused load looks like a module the caller may not read.
HMODULE refuse()
{
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

} // namespace

LoadLibraryHook::LoadLibraryHook()
    : SingleInstance<LoadLibraryHook>(this), loadLibraryAHook_(&::LoadLibraryA, &hookLoadLibraryA, "LoadLibraryA"),
      loadLibraryWHook_(&::LoadLibraryW, &hookLoadLibraryW, "LoadLibraryW"),
      loadLibraryExAHook_(&::LoadLibraryExA, &hookLoadLibraryExA, "LoadLibraryExA"),
      loadLibraryExWHook_(&::LoadLibraryExW, &hookLoadLibraryExW, "LoadLibraryExW")
{
    LOG_INFO(L"Hooking LoadLibrary");
    ldrLoadDllHook_ = makeLdrLoadDllHook(&hookLdrLoadDll);
}

LoadLibraryHook::~LoadLibraryHook()
{
    try {
        detachHooks(getHooks());
    } catch (...) {
    }
}

HookList LoadLibraryHook::getHooks()
{
    HookList hooks = {&loadLibraryAHook_, &loadLibraryWHook_, &loadLibraryExAHook_, &loadLibraryExWHook_};
    if (ldrLoadDllHook_)
        hooks.push_back(ldrLoadDllHook_.get());
    return hooks;
}

HMODULE WINAPI LoadLibraryHook::hookLoadLibraryA(LPCSTR name)
{
    if (isBlacklisted(name))
        return refuse();
    return realFunction<decltype(&::LoadLibraryA)>(instance()->loadLibraryAHook_)(name);
}

HMODULE WINAPI LoadLibraryHook::hookLoadLibraryW(LPCWSTR name)
{
    if (isBlacklisted(name))
        return refuse();
    return realFunction<decltype(&::LoadLibraryW)>(instance()->loadLibraryWHook_)(name);
}

HMODULE WINAPI LoadLibraryHook::hookLoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags)
{
    if (isBlacklisted(name))
        return refuse();
    return realFunction<decltype(&::LoadLibraryExA)>(instance()->loadLibraryExAHook_)(name, file, flags);
}

HMODULE WINAPI LoadLibraryHook::hookLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags)
{
    if (isBlacklisted(name))
        return refuse();
    return realFunction<decltype(&::LoadLibraryExW)>(instance()->loadLibraryExWHook_)(name, file, flags);
}

NTSTATUS NTAPI LoadLibraryHook::hookLdrLoadDll(PWSTR searchPath, PULONG characteristics, PUNICODE_STRING moduleName,
                                               PVOID* moduleHandle)
{
    if (moduleName != nullptr && moduleName->Buffer != nullptr && moduleName->Length != 0 &&
        isBlacklisted(moduleName->Buffer, moduleName->Length / sizeof(wchar_t))) {
        if (moduleHandle != nullptr)
            *moduleHandle = nullptr;
        return statusAccessDenied;
    }
    return realFunction<LdrLoadDllFunction>(*instance()->ldrLoadDllHook_)(searchPath, characteristics, moduleName,
                                                                          moduleHandle);
}

} // namespace Overlay
