#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"

#include "err/Err.h"
#include "hudlink/impl/rendering/d3d/d3d9/BitmapD3D9.h"
#include "log/Log.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace Overlay::Rendering {

namespace {

// One corner of the quad: pre-transformed position, diffuse colour, texture coordinate.
struct Vertex {
    float x;
    float y;
    float z;
    float rhw;
    D3DCOLOR color;
    float u;
    float v;
};
static_assert(sizeof(Vertex) == 28, "the vertex format 0x144 is 28 bytes");

constexpr DWORD vertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(vertexFormat == 0x144, "pre-transformed, diffuse, one texture coordinate");
constexpr UINT quadVertices = 4;
constexpr UINT quadBytes = quadVertices * sizeof(Vertex);

std::uint32_t channel(float value)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value * 255.0)) & 0xFFu;
}

D3DCOLOR packColor(const ColorF& color)
{
    return (channel(color.alpha) << 24) | (channel(color.red) << 16) | (channel(color.green) << 8) |
           channel(color.blue);
}

bool isExDevice(IDirect3DDevice9* device)
{
    ComPtr<IDirect3DDevice9Ex> ex;
    return SUCCEEDED(device->QueryInterface(__uuidof(IDirect3DDevice9Ex), &ex));
}

} // namespace

RendererD3D9::RendererD3D9(IDirect3DDevice9* device) : device_(device)
{
    exDevice_ = isExDevice(device);
    const DWORD usage = exDevice_ ? D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC : D3DUSAGE_WRITEONLY;
    const D3DPOOL pool = exDevice_ ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    throwIfFailed(device_->CreateVertexBuffer(quadBytes, usage, vertexFormat, pool, &vertexBuffer_, nullptr),
                  "Failed to create VertexBuffer");
}

RendererD3D9::~RendererD3D9() = default;

void RendererD3D9::beginDraw()
{
    throwIfFailed(device_->BeginScene(), "Failed to BeginScene");
    try {
        captureState();
        try {
            setDefaultStates();
        } catch (...) {
            try {
                restoreState();
            } catch (const std::exception& e) {
                LOG_ERROR(e.what());
            }
            throw;
        }
    } catch (...) {
        device_->EndScene();
        throw;
    }
}

void RendererD3D9::endDraw()
{
    try {
        restoreState();
    } catch (...) {
        device_->EndScene();
        throw;
    }
    throwIfFailed(device_->EndScene(), "Failed to EndScene");
}

std::shared_ptr<Bitmap> RendererD3D9::createBitmap(const Overlay::SizeU& size)
{
    const DWORD usage = exDevice_ ? D3DUSAGE_DYNAMIC : 0;
    const D3DPOOL pool = exDevice_ ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    ComPtr<IDirect3DTexture9> texture;
    throwIfFailed(device_->CreateTexture(size.width, size.height, 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr),
                  "CreateTexture");
    return std::make_shared<BitmapD3D9>(std::move(texture), size);
}

void RendererD3D9::drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination)
{
    auto& bitmapD3D9 = dynamic_cast<BitmapD3D9&>(bitmap);
    if (!setViewport(destination)) {
        return;
    }
    setRenderStates({{D3DRS_COLORVERTEX, FALSE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL}});
    fillVertices(destination, 0xFFFFFFFFu);
    throwIfFailed(device_->SetTexture(0, bitmapD3D9.texture()), "SetTexture");
    // The stage's alpha operation stays as the game left it.
    throwIfFailed(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), "SetTextureStageState");
    throwIfFailed(device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), "SetTextureStageState");
    throwIfFailed(device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), "SetTextureStageState");
    drawQuad();
}

void RendererD3D9::fillRect(const Overlay::RectI& rect, const ColorF& color)
{
    if (!setViewport(rect)) {
        return;
    }
    setRenderStates({{D3DRS_COLORVERTEX, TRUE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}});
    fillVertices(rect, packColor(color));
    throwIfFailed(device_->SetTexture(0, nullptr), "SetTexture");
    drawQuad();
}

void RendererD3D9::drawQuad()
{
    throwIfFailed(device_->SetFVF(vertexFormat), "SetFVF");
    throwIfFailed(device_->SetStreamSource(0, vertexBuffer_.Get(), 0, sizeof(Vertex)), "SetStreamSource");
    throwIfFailed(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), "DrawPrimitive");
}

void RendererD3D9::captureState()
{
    stateBlock_.Reset();
    throwIfFailed(device_->CreateStateBlock(D3DSBT_ALL, &stateBlock_), "CreateStateBlock");
    throwIfFailed(stateBlock_->Capture(), "IDirect3DStateBlock9::Capture");
    device_->GetFVF(&savedFvf_);
}

void RendererD3D9::restoreState()
{
    // Both are tried before a failure of either is reported.
    const HRESULT applied = stateBlock_ ? stateBlock_->Apply() : S_OK;
    const HRESULT formatSet = device_->SetFVF(savedFvf_);
    if (FAILED(applied) || FAILED(formatSet)) {
        throw std::runtime_error("Failed to restore all states");
    }
}

void RendererD3D9::releaseStateBlock()
{
    stateBlock_.Reset();
}

void RendererD3D9::setDefaultStates()
{
    setRenderStates({
        {D3DRS_ZENABLE, D3DZB_FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_SCISSORTESTENABLE, FALSE},
    });
    setSamplerStates({
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    });
    device_->SetPixelShader(nullptr);
    device_->SetVertexShader(nullptr);
}

void RendererD3D9::setRenderStates(StateList states)
{
    for (const auto& [state, value] : states) {
        const HRESULT hr = device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
        if (FAILED(hr)) {
            throw std::runtime_error(
                Log::formatUtf8(L"Failed to set RenderState: type = %0, value = %1, hr = %2", state, value, hr));
        }
    }
}

void RendererD3D9::setSamplerStates(StateList states)
{
    for (const auto& [state, value] : states) {
        const HRESULT hr = device_->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(state), value);
        if (FAILED(hr)) {
            throw std::runtime_error(
                Log::formatUtf8(L"Failed to set SetSamplerState: type = %0, value = %1, hr = %2", state, value, hr));
        }
    }
}

bool RendererD3D9::setViewport(const Overlay::RectI& rect)
{
    ComPtr<IDirect3DSurface9> target;
    throwIfFailed(device_->GetRenderTarget(0, &target), "GetRenderTarget");
    D3DSURFACE_DESC desc{};
    throwIfFailed(target->GetDesc(&desc), "IDirect3DSurface9::GetDesc");

    // Windows refuses a viewport that leaves the render target, so it is cut to the target too.
    const std::int64_t left = std::max<std::int64_t>(rect.left, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.top, 0);
    const std::int64_t right = std::min<std::int64_t>(rect.right, desc.Width);
    const std::int64_t bottom = std::min<std::int64_t>(rect.bottom, desc.Height);
    if (right <= left || bottom <= top) {
        return false;
    }

    D3DVIEWPORT9 viewport{};
    viewport.X = static_cast<DWORD>(left);
    viewport.Y = static_cast<DWORD>(top);
    viewport.Width = static_cast<DWORD>(right - left);
    viewport.Height = static_cast<DWORD>(bottom - top);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 0.0f;
    throwIfFailed(device_->SetViewport(&viewport), "SetViewport");
    return true;
}

void RendererD3D9::fillVertices(const Overlay::RectI& rect, D3DCOLOR color)
{
    // Moved by half a pixel so that texel centres fall on pixel centres.
    const float left = static_cast<float>(rect.left) - 0.5f;
    const float top = static_cast<float>(rect.top) - 0.5f;
    const float right = static_cast<float>(rect.right) - 0.5f;
    const float bottom = static_cast<float>(rect.bottom) - 0.5f;
    const Vertex quad[quadVertices] = {
        {left, bottom, 1.0f, 1.0f, color, 0.0f, 1.0f},
        {right, bottom, 1.0f, 1.0f, color, 1.0f, 1.0f},
        {left, top, 1.0f, 1.0f, color, 0.0f, 0.0f},
        {right, top, 1.0f, 1.0f, color, 1.0f, 0.0f},
    };

    void* data = nullptr;
    // A dynamic buffer is rewritten whole: discarding spares a wait for the previous draw.
    const DWORD lockFlags = exDevice_ ? D3DLOCK_DISCARD : 0;
    throwIfFailed(vertexBuffer_->Lock(0, quadBytes, &data, lockFlags), "IDirect3DVertexBuffer9::Lock");
    std::memcpy(data, quad, quadBytes);
    throwIfFailed(vertexBuffer_->Unlock(), "IDirect3DVertexBuffer9::Unlock");
}

} // namespace Overlay::Rendering
