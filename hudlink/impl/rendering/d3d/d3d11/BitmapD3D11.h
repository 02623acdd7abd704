#pragma once

#include "hudlink/impl/rendering/Bitmap.h"

#include <d3d11.h>
#include <wrl/client.h>

namespace Overlay::Rendering {

// A picture in a dynamic texture, drawn by itself as a textured quad on its context.
class BitmapD3D11 : public Bitmap {
public:
    BitmapD3D11(const Overlay::SizeU& size, ID3D11DeviceContext* context, ID3D11Device* device);
    ~BitmapD3D11() override;

    BitmapD3D11(const BitmapD3D11&) = delete;
    BitmapD3D11& operator=(const BitmapD3D11&) = delete;

    // Whole-bitmap copies only: a destination rectangle throws std::logic_error.
    void copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination) override;
    Overlay::SizeU getSize() const override { return size_; }

    void drawTexturedQuad(const Overlay::RectI& destination);

private:
    template <typename T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    Overlay::SizeU size_;
    ComPtr<ID3D11DeviceContext> context_;
    ComPtr<ID3D11VertexShader> vertexShader_;
    ComPtr<ID3D11PixelShader> pixelShader_;
    ComPtr<ID3D11Buffer> vertexBuffer_;
    ComPtr<ID3D11ShaderResourceView> view_;
    ComPtr<ID3D11InputLayout> inputLayout_;
    ComPtr<ID3D11Texture2D> texture_;
    ComPtr<ID3D11SamplerState> sampler_;
};

} // namespace Overlay::Rendering
