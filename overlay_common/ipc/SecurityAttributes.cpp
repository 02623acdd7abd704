#include "overlay_common/ipc/SecurityAttributes.h"

#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>

#include "err/Err.h"
#include "log/Log.h"
#include "platform/atl/CAccessToken.h"
#include "platform/atl/CAtlException.h"
#include "platform/atl/CDacl.h"

namespace Overlay::Ipc {

namespace {

// The one access the pipe's only entry grants, in the access list and in its SDDL form alike.
constexpr ACCESS_MASK kUserAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE; // 0x12019F

// An access mask as SDDL writes it: 0x and hexadecimal digits.
std::wstring sddlMask(ACCESS_MASK mask)
{
    wchar_t text[16] = {};
    std::swprintf(text, std::size(text), L"0x%lx", static_cast<unsigned long>(mask));
    return text;
}

// The system error of a failed ATL step.
[[noreturn]] void throwFailure(HRESULT hr, const std::string& message)
{
    throwIfFailed(FAILED(hr) ? hr : E_FAIL, message);
    throw std::logic_error(message); // not reached: the code is a failure
}

// Without the user's SID neither form of the access list can be built.
[[noreturn]] void failWithoutUser(const ATL::CAtlException& e)
{
    LOG_ERROR(L"Failed to create SecurityAttributes, hr = %0", static_cast<long>(e.m_hr));
    throwFailure(e.m_hr, "Failed to read the current user's SID");
}

} // namespace

SecurityAttributes::SecurityAttributes() : SECURITY_ATTRIBUTES{}
{
    nLength = sizeof(SECURITY_ATTRIBUTES);
    bInheritHandle = FALSE;
}

void setUserDacl(SecurityAttributes& attributes, const ATL::CSid& user)
{
    ATL::CDacl dacl;
    if (!dacl.AddAllowedAce(user, kUserAccess))
        ATL::AtlThrowLastWin32();
    attributes.descriptor.SetDacl(dacl, false);
    attributes.lpSecurityDescriptor = const_cast<SECURITY_DESCRIPTOR*>(attributes.descriptor.GetPSECURITY_DESCRIPTOR());
}

void setUserDaclFromSddl(SecurityAttributes& attributes, const ATL::CSid& user)
{
    // The same single entry: allow (A), no inheritance flags, the mask, the user's SID.
    const std::wstring sddl = L"D:(A;;" + sddlMask(kUserAccess) + L";;;" + user.Sid() + L")";
    if (!attributes.descriptor.FromString(sddl.c_str()))
        ATL::AtlThrowLastWin32();
    attributes.lpSecurityDescriptor = const_cast<SECURITY_DESCRIPTOR*>(attributes.descriptor.GetPSECURITY_DESCRIPTOR());
}

std::shared_ptr<SecurityAttributes> makeSecurityAttributes(const ATL::CSid& user)
{
    auto attributes = std::make_shared<SecurityAttributes>();
    try {
        setUserDacl(*attributes, user);
        return attributes;
    } catch (const ATL::CAtlException& e) {
        LOG_ERROR(L"Failed to create SecurityAttributes, hr = %0", static_cast<long>(e.m_hr));
    }
    try {
        setUserDaclFromSddl(*attributes, user);
        return attributes;
    } catch (const ATL::CAtlException& e) {
        throwFailure(e.m_hr, "Failed to create SecurityAttributes");
    }
}

std::shared_ptr<SecurityAttributes> makeSecurityAttributes(const ATL::CAccessToken& token)
{
    ATL::CSid user;
    try {
        if (!token.GetUser(&user))
            ATL::AtlThrowLastWin32();
    } catch (const ATL::CAtlException& e) {
        failWithoutUser(e);
    }
    return makeSecurityAttributes(user);
}

std::shared_ptr<SecurityAttributes> makeSecurityAttributes()
{
    ATL::CAccessToken token;
    try {
        if (!token.GetProcessToken(TOKEN_QUERY | READ_CONTROL))
            ATL::AtlThrowLastWin32();
    } catch (const ATL::CAtlException& e) {
        failWithoutUser(e);
    }
    return makeSecurityAttributes(token);
}

} // namespace Overlay::Ipc
