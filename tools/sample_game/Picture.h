#pragma once
// A copy of the game's back buffer, and its file form for a test: a binary PPM (P6), which
// image viewers and converters read as they are.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleGame {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row after row from the top

    std::uint32_t at(unsigned x, unsigned y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Throws std::runtime_error when the file cannot be written.
void writePpm(const Picture& picture, const std::string& path);

} // namespace SampleGame
