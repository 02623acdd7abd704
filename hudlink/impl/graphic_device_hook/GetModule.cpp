#include "hudlink/impl/graphic_device_hook/GetModule.h"

#include "hudlink/impl/graphic_device_hook/ThrowSystemError.h"
#include "log/Format.h"

#include <string>

namespace Overlay {

HMODULE getModule(const wchar_t* name)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module)) {
        const DWORD code = ::GetLastError();
        throwSystemError(Log::formatUtf8(L"Failed to get module: %0", std::wstring(name)).c_str(), code);
    }
    return module;
}

} // namespace Overlay
