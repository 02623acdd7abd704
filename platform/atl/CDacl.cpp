#include "platform/atl/CDacl.h"

#include "platform/atl/CAtlException.h"

namespace ATL {

CDacl::CDacl()
{
    if (!build(aces_, acl_))
        AtlThrowLastWin32();
}

bool CDacl::AddAllowedAce(const CSid& sid, ACCESS_MASK accessMask, BYTE aceFlags)
{
    if (!sid.IsValid()) {
        SetLastError(ERROR_INVALID_SID);
        return false;
    }
    std::vector<Ace> aces = aces_;
    aces.push_back({sid, accessMask, aceFlags});
    std::vector<BYTE> acl;
    if (!build(aces, acl))
        return false;
    aces_.swap(aces);
    acl_.swap(acl);
    return true;
}

const ACL* CDacl::GetPACL() const noexcept
{
    return reinterpret_cast<const ACL*>(acl_.data());
}

bool CDacl::build(const std::vector<Ace>& aces, std::vector<BYTE>& acl)
{
    DWORD size = sizeof(ACL);
    for (const auto& ace : aces)
        size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ace.sid.GetLength();
    size = (size + sizeof(DWORD) - 1) & ~DWORD(sizeof(DWORD) - 1);
    acl.assign(size, 0);
    auto* list = reinterpret_cast<ACL*>(acl.data());
    if (!InitializeAcl(list, size, ACL_REVISION))
        return false;
    for (const auto& ace : aces) {
        if (!AddAccessAllowedAceEx(list, ACL_REVISION, ace.aceFlags, ace.accessMask,
                                   const_cast<SID*>(ace.sid.GetPSID())))
            return false;
    }
    return true;
}

} // namespace ATL
