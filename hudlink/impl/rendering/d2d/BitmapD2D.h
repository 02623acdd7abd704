#pragma once

#include "hudlink/impl/rendering/Bitmap.h"

#include <d2d1.h>
#include <wrl/client.h>

namespace Overlay::Rendering {

// A picture in a Direct2D bitmap of the renderer's render target.
class BitmapD2D : public Bitmap {
public:
    // Takes over the reference; a null bitmap throws std::runtime_error.
    explicit BitmapD2D(Microsoft::WRL::ComPtr<ID2D1Bitmap> bitmap);
    ~BitmapD2D() override;

    BitmapD2D(const BitmapD2D&) = delete;
    BitmapD2D& operator=(const BitmapD2D&) = delete;

    void copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination) override;
    Overlay::SizeU getSize() const override;

    ID2D1Bitmap* bitmap() const { return bitmap_.Get(); }

private:
    Microsoft::WRL::ComPtr<ID2D1Bitmap> bitmap_;
};

} // namespace Overlay::Rendering
