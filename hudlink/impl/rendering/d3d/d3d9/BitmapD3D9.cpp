#include "hudlink/impl/rendering/d3d/d3d9/BitmapD3D9.h"

#include "err/Err.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Overlay::Rendering {

BitmapD3D9::BitmapD3D9(Microsoft::WRL::ComPtr<IDirect3DTexture9> texture, const Overlay::SizeU& size)
    : texture_(std::move(texture)), size_(size)
{
}

BitmapD3D9::~BitmapD3D9() = default;

void BitmapD3D9::copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination)
{
    const Overlay::RectI whole{0, 0, static_cast<std::int32_t>(size_.width), static_cast<std::int32_t>(size_.height)};
    const Overlay::RectI rect = destination ? *destination : whole;
    // A rectangle outside the texture would make LockRect hand out memory we must not write.
    if (rect.left < 0 || rect.top < 0 || rect.right > whole.right || rect.bottom > whole.bottom ||
        rect.left >= rect.right || rect.top >= rect.bottom) {
        throw std::out_of_range("BitmapD3D9::copyFromMemory: destination outside the bitmap");
    }

    const RECT lockRect{rect.left, rect.top, rect.right, rect.bottom};
    D3DLOCKED_RECT locked{};
    throwIfFailed(texture_->LockRect(0, &locked, &lockRect, 0), "IDirect3DTexture9::LockRect");

    const std::size_t rows = static_cast<std::size_t>(rect.bottom - rect.top);
    const std::size_t lockedPitch = static_cast<std::size_t>(locked.Pitch);
    // A row never takes more than the rectangle's width, whatever pitch the caller gives.
    const std::size_t rowBytes = std::min<std::size_t>(pitch, static_cast<std::size_t>(rect.right - rect.left) * 4);
    auto* target = static_cast<unsigned char*>(locked.pBits);
    const auto* from = static_cast<const unsigned char*>(source);
    if (lockedPitch == pitch && rowBytes == pitch) {
        std::memcpy(target, from, rows * pitch);
    } else {
        for (std::size_t row = 0; row < rows; ++row) {
            std::memcpy(target + row * lockedPitch, from + row * pitch, rowBytes);
        }
    }

    throwIfFailed(texture_->UnlockRect(0), "IDirect3DTexture9::UnlockRect");
}

Overlay::SizeU BitmapD3D9::getSize() const
{
    return size_;
}

} // namespace Overlay::Rendering
