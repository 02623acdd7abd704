#pragma once

namespace Overlay {

// The library's version as the host and the log see it.
constexpr const char* clientVersion = "26.00.02.1046";

} // namespace Overlay
