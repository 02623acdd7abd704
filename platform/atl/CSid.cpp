#include "platform/atl/CSid.h"

#include <sddl.h>

#include "platform/atl/CAtlException.h"

namespace ATL {

CSid::CSid(const SID& sid)
{
    PSID source = const_cast<SID*>(&sid);
    if (!IsValidSid(source))
        AtlThrow(E_INVALIDARG);
    buffer_.resize(GetLengthSid(source));
    if (!CopySid(static_cast<DWORD>(buffer_.size()), buffer_.data(), source))
        AtlThrowLastWin32();
}

const SID* CSid::GetPSID() const noexcept
{
    return buffer_.empty() ? nullptr : reinterpret_cast<const SID*>(buffer_.data());
}

std::wstring CSid::Sid() const
{
    if (!IsValid())
        AtlThrow(E_UNEXPECTED);
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<BYTE*>(buffer_.data()), &text))
        AtlThrowLastWin32();
    std::wstring result(text);
    LocalFree(text);
    return result;
}

} // namespace ATL
