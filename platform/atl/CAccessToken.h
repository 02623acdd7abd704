#pragma once

#include <windows.h>

#include "platform/atl/CSid.h"

namespace ATL {

// An owned access token handle.
class CAccessToken {
public:
    CAccessToken() = default;
    ~CAccessToken();
    CAccessToken(const CAccessToken&) = delete;
    CAccessToken& operator=(const CAccessToken&) = delete;

    // Opens the token of the given process (the current one when null) with the given access;
    // a token held before is released. False with the thread's last error set on failure.
    bool GetProcessToken(DWORD desiredAccess, HANDLE process = nullptr) noexcept;
    // The token's user SID. False with the thread's last error set on failure.
    bool GetUser(CSid* sid) const;

    HANDLE GetHandle() const noexcept { return hToken_; }
    void Clear() noexcept;

private:
    HANDLE hToken_ = nullptr;
};

} // namespace ATL
