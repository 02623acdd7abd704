#pragma once

#include <cstdint>

namespace Overlay {

// A width and height in pixels.
struct SizeU {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const SizeU& a, const SizeU& b) { return a.width == b.width && a.height == b.height; }
    friend bool operator!=(const SizeU& a, const SizeU& b) { return !(a == b); }
};

} // namespace Overlay
