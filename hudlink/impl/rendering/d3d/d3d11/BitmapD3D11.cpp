#include "hudlink/impl/rendering/d3d/d3d11/BitmapD3D11.h"

#include "hudlink/impl/rendering/d3d/d3d11/D3D11ShaderBytecode.h"
#include "hudlink/impl/rendering/d3d/d3d11/D3D11Resources.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "err/Err.h"
#include "log/Log.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Overlay::Rendering {

namespace {

// Texel row 0 at the top of the destination.
const D3D11::TexturedVertex quad[] = {
    {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f},
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
};

// Unmaps on every way out of a copy.
class MappedTexture {
public:
    MappedTexture(ID3D11DeviceContext* context, ID3D11Texture2D* texture) : context(context), texture(texture)
    {
        throwIfFailed(context->Map(texture, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), "Failed to map texture");
    }
    ~MappedTexture() { context->Unmap(texture, 0); }
    MappedTexture(const MappedTexture&) = delete;
    MappedTexture& operator=(const MappedTexture&) = delete;

    D3D11_MAPPED_SUBRESOURCE mapped = {};

private:
    ID3D11DeviceContext* context;
    ID3D11Texture2D* texture;
};

} // namespace

BitmapD3D11::BitmapD3D11(const Overlay::SizeU& size, ID3D11DeviceContext* context, ID3D11Device* device)
    : size_(size), context_(context)
{
    using namespace D3D11ShaderBytecode;
    LOG_INFO(L"Create BitmapD3D11: %0", static_cast<const void*>(this));
    vertexShader_ = D3D11::createVertexShader(device, bitmapVertexShader, sizeof bitmapVertexShader);
    pixelShader_ = D3D11::createPixelShader(device, bitmapPixelShader, sizeof bitmapPixelShader);
    vertexBuffer_ = D3D11::createVertexBuffer(device, quad, sizeof quad);
    texture_ = D3D11::createTexture(device, size.width, size.height);
    sampler_ = D3D11::createSamplerState(device);
    view_ = D3D11::createShaderResourceView(device, texture_.Get());
    inputLayout_ = D3D11::createTexturedInputLayout(device, bitmapVertexShader, sizeof bitmapVertexShader);
}

BitmapD3D11::~BitmapD3D11()
{
    LOG_INFO(L"Destroy BitmapD3D11: %0", static_cast<const void*>(this));
    sampler_.Reset();
    texture_.Reset();
    inputLayout_.Reset();
    view_.Reset();
    vertexBuffer_.Reset();
    pixelShader_.Reset();
    vertexShader_.Reset();
    context_.Reset();
}

void BitmapD3D11::copyFromMemory(const void* source, std::uint32_t pitch, const Overlay::RectI* destination)
{
    if (destination)
        throw std::logic_error("Unimplemented dstRect feature");

    MappedTexture map(context_.Get(), texture_.Get());
    if (!map.mapped.pData)
        throw std::runtime_error("mappedResource.pData is null");

    auto* target = static_cast<unsigned char*>(map.mapped.pData);
    const auto* from = static_cast<const unsigned char*>(source);
    if (pitch == map.mapped.RowPitch) {
        std::memcpy(target, from, static_cast<std::size_t>(size_.height) * pitch);
        return;
    }
    // A row never takes more than the texture's row or the source's row holds.
    const std::size_t rowBytes =
        std::min<std::size_t>({static_cast<std::size_t>(size_.width) * 4, pitch, map.mapped.RowPitch});
    for (std::uint32_t row = 0; row < size_.height; ++row) {
        std::memcpy(target, from, rowBytes);
        target += map.mapped.RowPitch;
        from += pitch;
    }
}

void BitmapD3D11::drawTexturedQuad(const Overlay::RectI& destination)
{
    const UINT stride = sizeof(D3D11::TexturedVertex);
    const UINT offset = 0;
    ID3D11Buffer* buffers[] = {vertexBuffer_.Get()};
    ID3D11ShaderResourceView* views[] = {view_.Get()};
    ID3D11SamplerState* samplers[] = {sampler_.Get()};

    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context_->IASetInputLayout(inputLayout_.Get());
    context_->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    context_->VSSetShader(vertexShader_.Get(), nullptr, 0);
    context_->PSSetShader(pixelShader_.Get(), nullptr, 0);
    context_->PSSetShaderResources(0, 1, views);
    context_->PSSetSamplers(0, 1, samplers);
    context_->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFF);
    RendererD3D11::setViewport(destination, context_.Get());
    context_->Draw(4, 0);
}

} // namespace Overlay::Rendering
