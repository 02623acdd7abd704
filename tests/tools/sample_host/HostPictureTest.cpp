// The sample host's picture: plainly a host's window, and each frame buffer tells itself apart.

#include "tools/sample_host/HostPicture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using SampleHost::hostPicturePixel;

TEST(HostPicture, IsOpaqueWithABorderTitleAndTextOfItsOwnColours)
{
    const std::uint32_t width = 200;
    const std::uint32_t height = 120;
    std::set<std::uint32_t> colours;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t colour = hostPicturePixel(x, y, width, height, 0);
            ASSERT_EQ(0xFF000000u, colour & 0xFF000000u) << x << "," << y;
            colours.insert(colour);
        }
    }
    EXPECT_EQ(4u, colours.size()) << "border, title bar, background and text";
    const std::uint32_t border = hostPicturePixel(0, 0, width, height, 0);
    EXPECT_EQ(border, hostPicturePixel(width - 1, height - 1, width, height, 0));
    EXPECT_NE(border, hostPicturePixel(4, 4, width, height, 0));
    EXPECT_NE(hostPicturePixel(10, 28, width, height, 0), hostPicturePixel(10, 34, width, height, 0))
        << "a line of text, then the space below it";
}

TEST(HostPicture, EachFrameHasItsOwnBorderAndTheSameContent)
{
    for (std::uint32_t frame = 1; frame < 4; ++frame) {
        EXPECT_NE(hostPicturePixel(0, 0, 64, 48, 0), hostPicturePixel(0, 0, 64, 48, frame)) << frame;
        EXPECT_EQ(hostPicturePixel(20, 30, 64, 48, 0), hostPicturePixel(20, 30, 64, 48, frame)) << frame;
    }
}

TEST(HostPicture, PaintedPixelsAreBlueGreenRedAlphaInRowsOfTheStride)
{
    const std::uint32_t width = 33;
    const std::uint32_t height = 21;
    const std::size_t stride = width * 4 + 12;
    std::vector<std::uint8_t> pixels(stride * height, 0xAB);
    SampleHost::paintHostPicture(pixels.data(), stride, width, height, 2);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &pixels[y * stride + x * 4];
            const std::uint32_t colour = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
            ASSERT_EQ(hostPicturePixel(x, y, width, height, 2), colour) << x << "," << y;
        }
        EXPECT_EQ(0xAB, pixels[y * stride + width * 4]) << "the row's padding is left alone";
    }
}

} // namespace
