#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RenderingTest {

// A read-back picture: 0xAARRGGBB per pixel, rows top to bottom.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> data;

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return data[y * width + x]; }
};

std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b);
inline std::uint32_t rgbOf(std::uint32_t pixel)
{
    return pixel & 0x00FFFFFF;
}
std::string hex(std::uint32_t pixel);

// Largest difference of the three colour channels.
int colourDistance(std::uint32_t a, std::uint32_t b);

// A test picture in the frame buffer's byte order (B, G, R, A): every pixel differs.
std::vector<std::uint32_t> patternPicture(std::uint32_t width, std::uint32_t height, std::uint32_t alpha,
                                          std::uint32_t seed = 0);

} // namespace RenderingTest
