#pragma once

#include "hudlink/impl/rendering/Renderer.h"

#include <d2d1.h>
#include <dxgi.h>
#include <wrl/client.h>

namespace Overlay::Rendering {

// Draws with Direct2D straight into back buffer 0 of a DXGI swap chain, through a render
// target over the buffer's DXGI surface.
class RendererD2D : public Renderer {
public:
    explicit RendererD2D(IDXGISwapChain* swapChain);
    ~RendererD2D() override;

    RendererD2D(const RendererD2D&) = delete;
    RendererD2D& operator=(const RendererD2D&) = delete;

    void beginDraw() override;
    void endDraw() override;
    std::shared_ptr<Bitmap> createBitmap(const Overlay::SizeU& size) override;
    void drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination) override;
    void fillRect(const Overlay::RectI& rect, const ColorF& color) override;

    void createRenderTarget();
    // The render target holds the back buffer: it must go before the game resizes the swap chain.
    void destroyRenderTarget();
    void setSwapChain(IDXGISwapChain* swapChain);
    IDXGISwapChain* swapChain() const { return swapChain_.Get(); }
    // Throws std::logic_error "ID2D1RenderTarget is null" when there is none.
    ID2D1RenderTarget* renderTarget() const;

private:
    template <typename T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    ComPtr<IDXGISwapChain> swapChain_;
    ComPtr<ID2D1Factory> factory_;
    ComPtr<ID2D1RenderTarget> renderTarget_;
    ComPtr<ID2D1SolidColorBrush> brush_;
};

} // namespace Overlay::Rendering
