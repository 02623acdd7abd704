#pragma once

#include "hudlink/impl/rendering/Renderer.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace Overlay::Rendering {

// Draws the overlay into a Direct3D 9 device's current render target with the fixed-function
// pipeline: a pre-transformed quad per draw, inside its own BeginScene/EndScene, with the game's
// whole device state saved in a state block and applied again at the end of the frame.
class RendererD3D9 : public Renderer {
public:
    // {render or sampler state, value}
    using StateList = std::initializer_list<std::pair<std::uint32_t, std::uint32_t>>;

    explicit RendererD3D9(IDirect3DDevice9* device);
    ~RendererD3D9() override;
    RendererD3D9(const RendererD3D9&) = delete;
    RendererD3D9& operator=(const RendererD3D9&) = delete;

    void beginDraw() override;
    void endDraw() override;
    std::shared_ptr<Bitmap> createBitmap(const Overlay::SizeU& size) override;
    void drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination) override;
    void fillRect(const Overlay::RectI& rect, const ColorF& color) override;

    void captureState();
    void restoreState();
    // Called before the game's Reset of this device: a plain device refuses Reset while a
    // state block lives.
    void releaseStateBlock();
    void setDefaultStates();
    void setRenderStates(StateList states);
    void setSamplerStates(StateList states);
    // Sets the viewport of the rectangle cut to render target 0; returns false, and sets
    // nothing, when nothing of the rectangle lies on the target.
    bool setViewport(const Overlay::RectI& rect);
    void fillVertices(const Overlay::RectI& rect, D3DCOLOR color);

    IDirect3DDevice9* device() const { return device_.Get(); }

private:
    void drawQuad();

    Microsoft::WRL::ComPtr<IDirect3DDevice9> device_;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> vertexBuffer_;
    Microsoft::WRL::ComPtr<IDirect3DStateBlock9> stateBlock_;
    DWORD savedFvf_ = 0;
    // A 9Ex device refuses the managed pool: its resources go to the default pool, dynamic.
    bool exDevice_ = false;
};

} // namespace Overlay::Rendering
