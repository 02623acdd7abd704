#pragma once

#include <memory>

#include <windows.h>

#include "platform/atl/CDacl.h"

namespace ATL {

// A security descriptor that owns its access list. Not copied or moved: the descriptor points
// into its own members.
class CSecurityDesc {
public:
    CSecurityDesc();
    CSecurityDesc(const CSecurityDesc&) = delete;
    CSecurityDesc& operator=(const CSecurityDesc&) = delete;

    // Makes a copy of the list this descriptor's DACL. Throws CAtlException on failure.
    void SetDacl(const CDacl& dacl, bool defaulted = false);
    // Replaces the descriptor by the one an SDDL string gives. False with the thread's last
    // error set on failure; the descriptor is then unchanged.
    bool FromString(const wchar_t* sddl) noexcept;

    const SECURITY_DESCRIPTOR* GetPSECURITY_DESCRIPTOR() const noexcept;

private:
    struct LocalFreeDeleter {
        void operator()(void* memory) const noexcept { LocalFree(memory); }
    };

    SECURITY_DESCRIPTOR absolute_{};
    std::unique_ptr<CDacl> dacl_;
    std::unique_ptr<void, LocalFreeDeleter> fromString_; // self-relative, from FromString
};

} // namespace ATL
