#pragma once

#include <random>

namespace Overlay::Ipc {
// A 64-bit engine seeded from several std::random_device draws: some runtimes' random_device
// is deterministic, and one draw would give every process the same sequence.
std::mt19937_64 makeRandomEngine();
} // namespace Overlay::Ipc
