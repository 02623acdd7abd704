#include "overlay_common/ipc/RandomEngine.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace Overlay::Ipc {
std::mt19937_64 makeRandomEngine()
{
    std::random_device device;
    std::array<std::uint32_t, 12> seeds{};
    for (auto& seed : seeds) {
        seed = device();
    }
    // Mixed in so that two processes, or two engines of one process, differ even where
    // random_device repeats itself.
    const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seeds[0] ^= static_cast<std::uint32_t>(now);
    seeds[1] ^= static_cast<std::uint32_t>(now >> 32);
    seeds[2] ^= static_cast<std::uint32_t>(GetCurrentProcessId());
    seeds[3] ^= static_cast<std::uint32_t>(GetCurrentThreadId());
    static std::atomic<std::uint32_t> engines{0};
    seeds[4] ^= ++engines;
    std::seed_seq sequence(seeds.begin(), seeds.end());
    return std::mt19937_64(sequence);
}
} // namespace Overlay::Ipc
