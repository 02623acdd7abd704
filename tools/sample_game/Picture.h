#pragma once
// A copy of the game's back buffer, and its file form: a binary PPM (P6), which the game writes,
// tests read, and image viewers and converters take as it is.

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
// Throws std::runtime_error when the file is not a P6 PPM of 8-bit channels.
Picture readPpm(const std::string& path);

} // namespace SampleGame
