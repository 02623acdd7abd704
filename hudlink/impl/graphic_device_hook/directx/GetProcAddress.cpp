#include "hudlink/impl/graphic_device_hook/directx/GetProcAddress.h"

#include "hudlink/impl/graphic_device_hook/ThrowSystemError.h"
#include "log/Format.h"

#include <string>

namespace Overlay {

void* getProcAddress(HMODULE module, const char* name)
{
    const FARPROC address = ::GetProcAddress(module, name);
    if (address == nullptr) {
        const DWORD code = ::GetLastError();
        throwSystemError(Log::formatUtf8(L"Failed to get proc address: %0", std::string(name)).c_str(), code);
    }
    return reinterpret_cast<void*>(address);
}

} // namespace Overlay
