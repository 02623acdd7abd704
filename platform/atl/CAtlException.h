#pragma once

#include <windows.h>

namespace ATL {

// Carries the HRESULT of a failed ATL operation. Like ATL's, not a std::exception: callers catch
// it where they build security objects and turn it into their own failure.
class CAtlException {
public:
    explicit CAtlException(HRESULT hr) noexcept : m_hr(hr) {}
    operator HRESULT() const noexcept { return m_hr; }

    HRESULT m_hr;
};

[[noreturn]] void AtlThrow(HRESULT hr);
// Throws the HRESULT of GetLastError(), E_FAIL when no error code was set.
[[noreturn]] void AtlThrowLastWin32();

} // namespace ATL
