#pragma once
// The sample host's picture: a window with a border, a title bar and lines of text-like bars,
// plainly a host's content. Deterministic, so that a test can name every pixel it expects.

#include <cstddef>
#include <cstdint>

namespace SampleHost {

// The colour of pixel (x, y) of a width × height picture, as 0xAARRGGBB; always opaque. Each
// frame index has its own border colour, so a switch of frame buffer shows.
std::uint32_t hostPicturePixel(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                               std::uint32_t frame);

// Writes the picture as frame buffers hold it: B, G, R, A bytes, rows of `stride` bytes.
void paintHostPicture(std::uint8_t* pixels, std::size_t stride, std::uint32_t width, std::uint32_t height,
                      std::uint32_t frame);

} // namespace SampleHost
