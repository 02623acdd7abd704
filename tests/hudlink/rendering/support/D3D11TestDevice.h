#pragma once

#include "tests/hudlink/rendering/support/Pixels.h"
#include "tests/hudlink/rendering/support/TestWindow.h"

#include <d3d11.h>
#include <dxgi.h>
#include <wrl/client.h>

#include <cstdint>

namespace RenderingTest {

using Microsoft::WRL::ComPtr;

// A game's side of a DXGI frame: a window, a Direct3D 11 device with BGRA support (as the hook
// asks for it) and a swap chain of one B8G8R8A8 back buffer, plus read-back helpers.
class D3D11TestDevice {
public:
    D3D11TestDevice(std::uint32_t width, std::uint32_t height);

    ID3D11Device* device() const { return device_.Get(); }
    ID3D11DeviceContext* context() const { return context_.Get(); }
    IDXGISwapChain* swapChain() const { return swapChain_.Get(); }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    // Fills the back buffer with one colour (0xAARRGGBB), leaving the context's bindings alone.
    void clear(std::uint32_t colour);
    Pixels readBackBuffer();
    Pixels readTexture(ID3D11Texture2D* texture);
    HRESULT resize(std::uint32_t width, std::uint32_t height);

private:
    TestWindow window;
    std::uint32_t width_;
    std::uint32_t height_;
    ComPtr<ID3D11Device> device_;
    ComPtr<ID3D11DeviceContext> context_;
    ComPtr<IDXGISwapChain> swapChain_;
};

// A render-target texture of its own, as a game draws into besides the back buffer.
ComPtr<ID3D11Texture2D> createTargetTexture(ID3D11Device* device, std::uint32_t width, std::uint32_t height);

} // namespace RenderingTest
