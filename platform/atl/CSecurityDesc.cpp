#include "platform/atl/CSecurityDesc.h"

#include <sddl.h>

#include "platform/atl/CAtlException.h"

namespace ATL {

CSecurityDesc::CSecurityDesc()
{
    if (!InitializeSecurityDescriptor(&m_absolute, SECURITY_DESCRIPTOR_REVISION))
        AtlThrowLastWin32();
}

void CSecurityDesc::SetDacl(const CDacl& dacl, bool defaulted)
{
    auto copy = std::make_unique<CDacl>(dacl);
    if (!SetSecurityDescriptorDacl(&m_absolute, TRUE, const_cast<ACL*>(copy->GetPACL()), defaulted ? TRUE : FALSE))
        AtlThrowLastWin32();
    m_dacl = std::move(copy);
    m_fromString.reset();
}

bool CSecurityDesc::FromString(const wchar_t* sddl) noexcept
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    m_fromString.reset(descriptor);
    return true;
}

const SECURITY_DESCRIPTOR* CSecurityDesc::GetPSECURITY_DESCRIPTOR() const noexcept
{
    if (m_fromString)
        return static_cast<const SECURITY_DESCRIPTOR*>(m_fromString.get());
    return &m_absolute;
}

} // namespace ATL
