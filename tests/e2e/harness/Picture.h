#pragma once
// A frame the sample game captured from its back buffer (a binary PPM file), and the checks of
// its pixels against the colours a scenario expects.

#include <cstdint>
#include <string>
#include <vector>

namespace EndToEnd {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row after row from the top

    std::uint32_t at(unsigned x, unsigned y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Throws std::runtime_error when the file is not a P6 PPM of 8-bit channels.
Picture readPpm(const std::string& path);

// "rrggbb".
std::string colourText(std::uint32_t rgb);

// True when each channel differs by at most `tolerance`.
bool closeTo(std::uint32_t rgb, std::uint32_t expected, int tolerance);

// `rgb` with each channel scaled by `factor` and rounded, as a blend with black gives it.
std::uint32_t scaled(std::uint32_t rgb, double factor);

} // namespace EndToEnd
