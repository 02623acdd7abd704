#include "tests/hudlink/rendering/support/Pixels.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace RenderingTest {

std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::string hex(std::uint32_t pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", pixel);
    return text;
}

int colourDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        worst = std::max(worst, std::abs(ca - cb));
    }
    return worst;
}

std::vector<std::uint32_t> patternPicture(std::uint32_t width, std::uint32_t height, std::uint32_t alpha,
                                          std::uint32_t seed)
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            picture[y * width + x] = argb(alpha, (x * 37 + seed * 11 + 20) & 0xFF, (y * 53 + seed * 7 + 40) & 0xFF,
                                          (x * 11 + y * 17 + seed * 5 + 60) & 0xFF);
    return picture;
}

} // namespace RenderingTest
