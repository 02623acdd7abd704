#pragma once

#include <cstdint>

namespace Overlay {

// How close in place and time two presses must be to count as one series of clicks.
struct DoubleClickThresholds {
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
    std::uint32_t time = 0; // milliseconds

    // The system's values, read once when the library is loaded; later changes are not seen.
    static const DoubleClickThresholds& system();
};

} // namespace Overlay
