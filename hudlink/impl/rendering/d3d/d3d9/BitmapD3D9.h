#pragma once

#include "hudlink/impl/rendering/Bitmap.h"

#include <d3d9.h>
#include <wrl/client.h>

namespace Overlay::Rendering {

// A picture in a Direct3D 9 texture of one level, A8R8G8B8.
class BitmapD3D9 : public Bitmap {
public:
    BitmapD3D9(Microsoft::WRL::ComPtr<IDirect3DTexture9> texture, const Overlay::SizeU& size);
    ~BitmapD3D9() override;

    void copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination) override;
    Overlay::SizeU getSize() const override;

    IDirect3DTexture9* texture() const { return texture_.Get(); }

private:
    Microsoft::WRL::ComPtr<IDirect3DTexture9> texture_;
    Overlay::SizeU size_;
};

} // namespace Overlay::Rendering
