#pragma once

#include <memory>

#include <windows.h>

#include "platform/atl/CAccessToken.h"
#include "platform/atl/CSecurityDesc.h"
#include "platform/atl/CSid.h"

namespace Overlay::Ipc {

// Security attributes of the library's own pipe. The record is the base, so a pointer to the
// object serves as a SECURITY_ATTRIBUTES*; the descriptor it points at lives as long as the object.
class SecurityAttributes : public SECURITY_ATTRIBUTES {
public:
    SecurityAttributes();
    SecurityAttributes(const SecurityAttributes&) = delete;
    SecurityAttributes& operator=(const SecurityAttributes&) = delete;

    ATL::CSecurityDesc descriptor;
};

// Attributes whose access list has one entry: read and write for the current user's SID. When
// that list cannot be built directly it is built from its SDDL form; when that fails too, this
// throws the system error of the failure rather than leave the pipe with the system's default
// security.
std::shared_ptr<SecurityAttributes> makeSecurityAttributes();
// The same for the user of a given token, and for a given user SID.
std::shared_ptr<SecurityAttributes> makeSecurityAttributes(const ATL::CAccessToken& token);
std::shared_ptr<SecurityAttributes> makeSecurityAttributes(const ATL::CSid& user);

// The two ways of giving the attributes that access list; each throws ATL::CAtlException.
void setUserDacl(SecurityAttributes& attributes, const ATL::CSid& user);
void setUserDaclFromSddl(SecurityAttributes& attributes, const ATL::CSid& user);

} // namespace Overlay::Ipc
