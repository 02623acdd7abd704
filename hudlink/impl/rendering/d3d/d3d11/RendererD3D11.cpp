#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "hudlink/impl/rendering/d3d/d3d11/BitmapD3D11.h"
#include "hudlink/impl/rendering/d3d/d3d11/D3D11ShaderBytecode.h"
#include "hudlink/impl/rendering/d3d/d3d11/D3D11Resources.h"

#include "err/Err.h"
#include "log/Log.h"

#include <cstdint>
#include <stdexcept>
#include <typeinfo>

namespace Overlay::Rendering {

namespace {

const D3D11::PositionVertex quad[] = {
    {-1.0f, -1.0f, 0.0f},
    {-1.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f},
    {1.0f, 1.0f, 0.0f},
};

} // namespace

RendererD3D11::RendererD3D11(IDXGISwapChain* swapChain) : swapChain_(swapChain)
{
    LOG_INFO(L"Create RendererD3D11: %0", static_cast<const void*>(this));
    throwIfFailed(swapChain_->GetDevice(IID_PPV_ARGS(&device_)), "Failed to get ID3D11Device");
    device_->GetImmediateContext(&context_);
    if (!context_)
        throw std::runtime_error("ID3D11DeviceContext is null");

    namespace Bytecode = D3D11ShaderBytecode;
    ID3D11Device* const dev = device_.Get();
    fillVertexShader_ = D3D11::createVertexShader(dev, Bytecode::fillVertexShader, sizeof Bytecode::fillVertexShader);
    fillPixelShader_ = D3D11::createPixelShader(dev, Bytecode::fillPixelShader, sizeof Bytecode::fillPixelShader);
    fillVertexBuffer_ = D3D11::createVertexBuffer(dev, quad, sizeof quad);
    fillInputLayout_ =
        D3D11::createPositionInputLayout(dev, Bytecode::fillVertexShader, sizeof Bytecode::fillVertexShader);
    blendState_ = D3D11::createBlendState(dev);
    colorBuffer_ = D3D11::createConstantBuffer(dev);
}

RendererD3D11::~RendererD3D11()
{
    LOG_INFO(L"Destroy RendererD3D11: %0", static_cast<const void*>(this));
    blendState_.Reset();
    fillInputLayout_.Reset();
    colorBuffer_.Reset();
    fillVertexBuffer_.Reset();
    fillPixelShader_.Reset();
    fillVertexShader_.Reset();
    renderTargetView_.Reset();
    context_.Reset();
    device_.Reset();
    swapChain_.Reset();
}

void RendererD3D11::beginDraw()
{
    stateBlock_.capture(context_.Get());
    try {
        D3D11StateBlock::unbindAll(context_.Get());
        createRenderTargetView();
    } catch (...) {
        // No endDraw follows a failed beginDraw: the game's state goes back here.
        stateBlock_.restore();
        throw;
    }
}

void RendererD3D11::endDraw()
{
    stateBlock_.restore();
}

std::shared_ptr<Bitmap> RendererD3D11::createBitmap(const Overlay::SizeU& size)
{
    return std::make_shared<BitmapD3D11>(size, context_.Get(), device_.Get());
}

void RendererD3D11::drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination)
{
    dynamic_cast<BitmapD3D11&>(bitmap).drawTexturedQuad(destination);
}

void RendererD3D11::fillRect(const Overlay::RectI& rect, const ColorF& color)
{
    const float rgba[4] = {color.red, color.green, color.blue, color.alpha};
    context_->UpdateSubresource(colorBuffer_.Get(), 0, nullptr, rgba, 0, 0);
    ID3D11Buffer* constantBuffers[] = {colorBuffer_.Get()};
    context_->PSSetConstantBuffers(0, 1, constantBuffers);

    const UINT stride = sizeof(D3D11::PositionVertex);
    const UINT offset = 0;
    ID3D11Buffer* vertexBuffers[] = {fillVertexBuffer_.Get()};
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context_->IASetInputLayout(fillInputLayout_.Get());
    context_->IASetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    context_->VSSetShader(fillVertexShader_.Get(), nullptr, 0);
    context_->PSSetShader(fillPixelShader_.Get(), nullptr, 0);
    context_->OMSetBlendState(blendState_.Get(), nullptr, 0xFFFFFFFF);
    setViewport(rect, context_.Get());
    context_->Draw(4, 0);
}

void RendererD3D11::createRenderTargetView()
{
    if (!renderTargetView_) {
        ComPtr<ID3D11Texture2D> backBuffer;
        throwIfFailed(swapChain_->GetBuffer(0, IID_PPV_ARGS(&backBuffer)), "Failed to get back buffer from SwapChain");
        throwIfFailed(device_->CreateRenderTargetView(backBuffer.Get(), nullptr, &renderTargetView_),
                      "Failed to create RenderTargetView");
        LOG_DEBUG(L"Create ID3D11RenderTargetView: %1", static_cast<const void*>(renderTargetView_.Get()));
    }
    ID3D11RenderTargetView* views[] = {renderTargetView_.Get()};
    context_->OMSetRenderTargets(1, views, nullptr);
}

void RendererD3D11::destroyRenderTargetView()
{
    if (!renderTargetView_)
        return;
    LOG_DEBUG(L"Destroy ID3D11RenderTargetView: %1", static_cast<const void*>(renderTargetView_.Get()));
    renderTargetView_.Reset();
}

void RendererD3D11::setSwapChain(IDXGISwapChain* swapChain)
{
    if (swapChain != swapChain_.Get())
        swapChain_ = swapChain;
    destroyRenderTargetView();
}

void RendererD3D11::setViewport(const Overlay::RectI& rect, ID3D11DeviceContext* context)
{
    D3D11_VIEWPORT viewport = {};
    viewport.TopLeftX = static_cast<float>(rect.left);
    viewport.TopLeftY = static_cast<float>(rect.top);
    viewport.Width = static_cast<float>(static_cast<std::int64_t>(rect.right) - rect.left);
    viewport.Height = static_cast<float>(static_cast<std::int64_t>(rect.bottom) - rect.top);
    viewport.MinDepth = 0.0f;
    viewport.MaxDepth = 1.0f;
    context->RSSetViewports(1, &viewport);
}

} // namespace Overlay::Rendering
