#pragma once

namespace Overlay::Rendering {

// A colour as four channels from 0.0 to 1.0; alpha 1.0 is opaque.
struct ColorF {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

} // namespace Overlay::Rendering
