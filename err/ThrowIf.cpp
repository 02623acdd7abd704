#include "err/ThrowIf.h"

#include "err/MakeSystemError.h"

void throwIfFailed(HRESULT result, const std::string& message)
{
    if (result < 0)
        Err::makeSystemError(static_cast<DWORD>(result), message)->raise();
}

// The last error is read before the message is copied: an allocation may change it.
void throwIfFalse(BOOL value, const char* message)
{
    if (value)
        return;
    const DWORD code = GetLastError();
    Err::makeSystemError(code, message)->raise();
}

void throwIfNull(void* handle, const char* message)
{
    if (handle)
        return;
    const DWORD code = GetLastError();
    Err::makeSystemError(code, message)->raise();
}
