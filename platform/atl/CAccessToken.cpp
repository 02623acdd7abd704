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
    m_hToken = token;
    return true;
}

bool CAccessToken::GetUser(CSid* sid) const
{
    if (!m_hToken || !sid) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD size = 0;
    GetTokenInformation(m_hToken, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(m_hToken, TokenUser, buffer.data(), size, &size))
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
    if (m_hToken) {
        CloseHandle(m_hToken);
        m_hToken = nullptr;
    }
}

} // namespace ATL
