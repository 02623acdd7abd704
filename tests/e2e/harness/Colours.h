#pragma once
// Colours of captured frames as the end-to-end checks compare them.

#include <cstdint>
#include <string>

namespace EndToEnd {

// "rrggbb".
std::string colourText(std::uint32_t rgb);

// True when each channel differs by at most `tolerance`.
bool closeTo(std::uint32_t rgb, std::uint32_t expected, int tolerance);

// `rgb` with each channel scaled by `factor` and rounded, as a blend with black gives it.
std::uint32_t scaled(std::uint32_t rgb, double factor);

} // namespace EndToEnd
