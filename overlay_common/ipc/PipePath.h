#pragma once

#include <string>

namespace Overlay::Ipc {

// "\\.\pipe\" followed by the name.
std::string pipePath(const std::string& name);

} // namespace Overlay::Ipc
