#pragma once

#include "hudlink/impl/rendering/Renderer.h"
#include "hudlink/impl/rendering/d3d/d3d11/D3D11StateBlock.h"

#include <d3d11.h>
#include <dxgi.h>
#include <wrl/client.h>

namespace Overlay::Rendering {

// Draws into back buffer 0 of a DXGI swap chain with the device's immediate context, with its
// own shaders and states; the game's pipeline state is saved by beginDraw and put back by endDraw.
class RendererD3D11 : public Renderer {
public:
    explicit RendererD3D11(IDXGISwapChain* swapChain);
    ~RendererD3D11() override;

    RendererD3D11(const RendererD3D11&) = delete;
    RendererD3D11& operator=(const RendererD3D11&) = delete;

    void beginDraw() override;
    void endDraw() override;
    std::shared_ptr<Bitmap> createBitmap(const Overlay::SizeU& size) override;
    void drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination) override;
    void fillRect(const Overlay::RectI& rect, const ColorF& color) override;

    void createRenderTargetView();
    // The view holds the back buffer: it must go before the game resizes the swap chain.
    void destroyRenderTargetView();
    void setSwapChain(IDXGISwapChain* swapChain);
    static void setViewport(const Overlay::RectI& rect, ID3D11DeviceContext* context);

    ID3D11Device* device() const { return device_.Get(); }
    IDXGISwapChain* swapChain() const { return swapChain_.Get(); }

private:
    template <typename T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    D3D11StateBlock stateBlock_;
    ComPtr<IDXGISwapChain> swapChain_;
    ComPtr<ID3D11Device> device_;
    ComPtr<ID3D11DeviceContext> context_;
    ComPtr<ID3D11RenderTargetView> renderTargetView_;
    ComPtr<ID3D11VertexShader> fillVertexShader_;
    ComPtr<ID3D11PixelShader> fillPixelShader_;
    ComPtr<ID3D11Buffer> fillVertexBuffer_;
    ComPtr<ID3D11Buffer> colorBuffer_;
    ComPtr<ID3D11InputLayout> fillInputLayout_;
    ComPtr<ID3D11BlendState> blendState_;
};

} // namespace Overlay::Rendering
