#pragma once

#include <vector>

#include <windows.h>

#include "platform/atl/CSid.h"

namespace ATL {

// A discretionary access list of access-allowed entries, built as entries are added.
class CDacl {
public:
    CDacl();

    // Appends an access-allowed entry. False with the thread's last error set on failure; the
    // list is then unchanged.
    bool AddAllowedAce(const CSid& sid, ACCESS_MASK accessMask, BYTE aceFlags = 0);
    UINT GetAceCount() const noexcept { return static_cast<UINT>(aces_.size()); }
    const ACL* GetPACL() const noexcept;

private:
    struct Ace {
        CSid sid;
        ACCESS_MASK accessMask;
        BYTE aceFlags;
    };

    static bool build(const std::vector<Ace>& aces, std::vector<BYTE>& acl);

    std::vector<Ace> aces_;
    std::vector<BYTE> acl_; // DWORD-aligned in practice: the vector's storage comes from new
};

} // namespace ATL
