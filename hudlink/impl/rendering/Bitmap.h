#pragma once

#include "hudlink/impl/RectI.h"
#include "hudlink/impl/SizeU.h"

#include <cstdint>

namespace Overlay::Rendering {

// A picture held by one renderer, filled from memory and drawn by that renderer only.
class Bitmap {
public:
    virtual ~Bitmap() = default;

    // Pixels are 4 bytes each in blue, green, red, alpha order; pitch is the distance between
    // rows in bytes. A null destination means the whole bitmap.
    virtual void copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination) = 0;
    virtual Overlay::SizeU getSize() const = 0;
};

} // namespace Overlay::Rendering
