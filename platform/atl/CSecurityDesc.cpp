#include "platform/atl/CSecurityDesc.h"

#include <sddl.h>

#include "platform/atl/CAtlException.h"

namespace ATL {

CSecurityDesc::CSecurityDesc()
{
    if (!InitializeSecurityDescriptor(&absolute_, SECURITY_DESCRIPTOR_REVISION))
        AtlThrowLastWin32();
}

void CSecurityDesc::SetDacl(const CDacl& dacl, bool defaulted)
{
    auto copy = std::make_unique<CDacl>(dacl);
    if (!SetSecurityDescriptorDacl(&absolute_, TRUE, const_cast<ACL*>(copy->GetPACL()), defaulted ? TRUE : FALSE))
        AtlThrowLastWin32();
    dacl_ = std::move(copy);
    fromString_.reset();
}

bool CSecurityDesc::FromString(const wchar_t* sddl) noexcept
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    fromString_.reset(descriptor);
    return true;
}

const SECURITY_DESCRIPTOR* CSecurityDesc::GetPSECURITY_DESCRIPTOR() const noexcept
{
    if (fromString_)
        return static_cast<const SECURITY_DESCRIPTOR*>(fromString_.get());
    return &absolute_;
}

} // namespace ATL
