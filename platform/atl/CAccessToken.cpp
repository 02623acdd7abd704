#include "platform/atl/CAccessToken.h"

#include <vector>

namespace ATL {

CAccessToken::~CAccessToken()
{
    Clear();
}

bool CAccessToken::GetProcessToken(DWORD desiredAccess, HANDLE process) noexcept
{
    Clear();
    HANDLE token = nullptr;
    if (!OpenProcessToken(process ? process : GetCurrentProcess(), desiredAccess, &token))
        return false;
    hToken_ = token;
    return true;
}

bool CAccessToken::GetUser(CSid* sid) const
{
    if (!hToken_ || !sid) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD size = 0;
    GetTokenInformation(hToken_, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(hToken_, TokenUser, buffer.data(), size, &size))
        return false;
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    if (!IsValidSid(user->User.Sid)) {
        SetLastError(ERROR_INVALID_SID);
        return false;
    }
    *sid = CSid(*static_cast<const SID*>(user->User.Sid));
    return true;
}

void CAccessToken::Clear() noexcept
{
    if (hToken_) {
        CloseHandle(hToken_);
        hToken_ = nullptr;
    }
}

} // namespace ATL
