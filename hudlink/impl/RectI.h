#pragma once

#include <cstdint>

namespace Overlay {

// A rectangle in pixels of the game's surface; right and bottom are exclusive.
struct RectI {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const RectI& a, const RectI& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const RectI& a, const RectI& b) { return !(a == b); }
};

} // namespace Overlay
