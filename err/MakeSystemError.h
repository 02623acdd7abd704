#pragma once

#include "err/Error.h"

#include <windows.h>

#include <memory>
#include <string>

namespace Err {

// A new system error of the most specific kind for the Windows code, made from the message.
std::shared_ptr<Error> makeSystemError(DWORD code, const std::string& message);

} // namespace Err
