#pragma once

#include "hudlink/impl/RectI.h"
#include "hudlink/impl/SizeU.h"
#include "hudlink/impl/rendering/Bitmap.h"
#include "hudlink/impl/rendering/ColorF.h"

#include <memory>

namespace Overlay::Rendering {

// Draws into the game's current frame. A frame is beginDraw, any number of fills and bitmap
// draws, then endDraw, which puts back whatever beginDraw changed. Never presents by itself.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginDraw() = 0;
    virtual void endDraw() = 0;
    virtual std::shared_ptr<Bitmap> createBitmap(const Overlay::SizeU& size) = 0;
    // The bitmap must have been made by this kind of renderer; another kind throws std::bad_cast.
    virtual void drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination) = 0;
    virtual void fillRect(const Overlay::RectI& rect, const ColorF& color) = 0;
};

} // namespace Overlay::Rendering
