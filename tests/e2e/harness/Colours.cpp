#include "tests/e2e/harness/Colours.h"

#include <cmath>
#include <cstdio>

namespace EndToEnd {

std::string colourText(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

bool closeTo(std::uint32_t rgb, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int difference = static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(difference) > tolerance) {
            return false;
        }
    }
    return true;
}

std::uint32_t scaled(std::uint32_t rgb, double factor)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto channel = static_cast<std::uint32_t>(std::lround(((rgb >> shift) & 0xFF) * factor));
        result |= (channel > 255 ? 255 : channel) << shift;
    }
    return result;
}

} // namespace EndToEnd
