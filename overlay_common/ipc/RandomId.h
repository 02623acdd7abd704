#pragma once

#include <cstdint>

namespace Overlay::Ipc {
// The application's 64-bit id: uniform over the signed range, never 0. Draws from one engine,
// seeded on first use; the program calls it once, while the application is being made.
std::int64_t randomId();
} // namespace Overlay::Ipc
