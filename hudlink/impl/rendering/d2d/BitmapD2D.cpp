#include "hudlink/impl/rendering/d2d/BitmapD2D.h"

#include "err/Err.h"
#include "log/Log.h"

#include <stdexcept>
#include <utility>

namespace Overlay::Rendering {

BitmapD2D::BitmapD2D(Microsoft::WRL::ComPtr<ID2D1Bitmap> bitmap) : bitmap_(std::move(bitmap))
{
    if (!bitmap_)
        throw std::runtime_error("ID2D1Bitmap in null");
    LOG_INFO(L"Create BitmapD2D: %1", static_cast<const void*>(this));
}

BitmapD2D::~BitmapD2D()
{
    LOG_INFO(L"Destroy BitmapD2D: %1", static_cast<const void*>(this));
}

void BitmapD2D::copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination)
{
    D2D1_RECT_U rect = {};
    if (destination) {
        rect = {static_cast<UINT32>(destination->left), static_cast<UINT32>(destination->top),
                static_cast<UINT32>(destination->right), static_cast<UINT32>(destination->bottom)};
    }
    throwIfFailed(bitmap_->CopyFromMemory(destination ? &rect : nullptr, source, pitch), "Failed to CopyFromMemory");
}

Overlay::SizeU BitmapD2D::getSize() const
{
    const D2D1_SIZE_U size = bitmap_->GetPixelSize();
    return {size.width, size.height};
}

} // namespace Overlay::Rendering
