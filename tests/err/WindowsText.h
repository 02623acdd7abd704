#pragma once
// The English system text of a code, taken from the system at test time: Wine's texts differ
// from Windows' own, so expected texts are never written into the tests.

#include "text/TextConversion.h"

#include <windows.h>

#include <cwctype>
#include <string>

inline std::string windowsText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                       nullptr, code, 1033, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    while (!text.empty() && std::iswspace(text.front()))
        text.erase(0, 1);
    return toUtf8(text);
}
