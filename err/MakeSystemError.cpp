#include "err/MakeSystemError.h"

#include "err/SpecificSystemError.h"

#include <algorithm>
#include <initializer_list>

namespace Err {

namespace {

bool isOneOf(DWORD code, std::initializer_list<DWORD> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

std::shared_ptr<Error> makeSystemError(DWORD code, const std::string& message)
{
    if (isOneOf(code, {5, 32, 33, 65, 83, 108, 132, 158, 167, 1392, 1393}))
        return std::make_shared<SpecificSystemError<System::AccessDenied_t>>(code, message);
    if (isOneOf(code, {2, 3}))
        return std::make_shared<SpecificSystemError<System::FileNotFound_t>>(code, message);
    if (code == 112)
        return std::make_shared<SpecificSystemError<System::OutOfDiskSpace_t>>(code, message);
    if (code == 1223)
        return std::make_shared<SpecificSystemError<System::Cancelled_t>>(code, message);
    if (code == 740)
        return std::make_shared<SpecificSystemError<System::ElevationRequired_t>>(code, message);
    return std::make_shared<CodeBasedError<SystemError_t>>(code, message);
}

} // namespace Err
