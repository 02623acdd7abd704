#include "tests/e2e/harness/Picture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace EndToEnd {

Picture readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get(); // the one whitespace byte before the pixels
    if (!in || magic != "P6" || maximum != 255 || picture.width == 0 || picture.height == 0) {
        throw std::runtime_error("not a P6 picture of 8-bit channels: " + path);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("a picture shorter than its size: " + path);
    }
    picture.rgb.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
        picture.rgb[i] = static_cast<std::uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
    }
    return picture;
}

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
