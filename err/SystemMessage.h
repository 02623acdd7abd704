#pragma once

#include <string>

namespace Err::details {

// English (1033) Windows message text of a Win32 code or HRESULT, as UTF-8 without white space
// at either end; empty when the system has no text for it.
std::string systemMessage(unsigned long code);

} // namespace Err::details
