#pragma once
// Turn a failed Windows call into the system error of its code.

#include <windows.h>

#include <string>

// Throws the system error of a negative result.
void throwIfFailed(HRESULT result, const std::string& message);
// Throws the system error of GetLastError() when value is FALSE.
void throwIfFalse(BOOL value, const char* message);
// Throws the system error of GetLastError() when handle is null.
void throwIfNull(void* handle, const char* message);
