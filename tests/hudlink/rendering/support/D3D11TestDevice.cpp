#include "tests/hudlink/rendering/support/D3D11TestDevice.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace RenderingTest {

namespace {

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        throw std::runtime_error(std::string(what) + " failed: hr = " + std::to_string(hr));
}

} // namespace

D3D11TestDevice::D3D11TestDevice(std::uint32_t width, std::uint32_t height)
    : window(static_cast<int>(width), static_cast<int>(height)), width_(width), height_(height)
{
    DXGI_SWAP_CHAIN_DESC desc = {};
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    desc.BufferDesc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = window.handle();
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    check(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                                        nullptr, 0, D3D11_SDK_VERSION, &desc, &swapChain_, &device_, nullptr,
                                        &context_),
          "D3D11CreateDeviceAndSwapChain");
}

void D3D11TestDevice::clear(std::uint32_t colour)
{
    ComPtr<ID3D11Texture2D> backBuffer;
    check(swapChain_->GetBuffer(0, IID_PPV_ARGS(&backBuffer)), "GetBuffer");
    ComPtr<ID3D11RenderTargetView> view;
    check(device_->CreateRenderTargetView(backBuffer.Get(), nullptr, &view), "CreateRenderTargetView");
    const float rgba[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                           ((colour >> 24) & 0xFF) / 255.0f};
    context_->ClearRenderTargetView(view.Get(), rgba);
}

Pixels D3D11TestDevice::readBackBuffer()
{
    ComPtr<ID3D11Texture2D> backBuffer;
    check(swapChain_->GetBuffer(0, IID_PPV_ARGS(&backBuffer)), "GetBuffer");
    return readTexture(backBuffer.Get());
}

Pixels D3D11TestDevice::readTexture(ID3D11Texture2D* texture)
{
    D3D11_TEXTURE2D_DESC desc = {};
    texture->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ComPtr<ID3D11Texture2D> staging;
    check(device_->CreateTexture2D(&desc, nullptr, &staging), "CreateTexture2D (staging)");
    context_->CopyResource(staging.Get(), texture);

    D3D11_MAPPED_SUBRESOURCE mapped = {};
    check(context_->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), "Map (staging)");
    Pixels pixels;
    pixels.width = desc.Width;
    pixels.height = desc.Height;
    pixels.data.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels.data[y * desc.Width], static_cast<const unsigned char*>(mapped.pData) + y * mapped.RowPitch,
                    desc.Width * 4);
    context_->Unmap(staging.Get(), 0);
    return pixels;
}

HRESULT D3D11TestDevice::resize(std::uint32_t width, std::uint32_t height)
{
    const HRESULT hr = swapChain_->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0);
    if (SUCCEEDED(hr)) {
        width_ = width;
        height_ = height;
    }
    return hr;
}

ComPtr<ID3D11Texture2D> createTargetTexture(ID3D11Device* device, std::uint32_t width, std::uint32_t height)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    ComPtr<ID3D11Texture2D> texture;
    check(device->CreateTexture2D(&desc, nullptr, &texture), "CreateTexture2D (target)");
    return texture;
}

} // namespace RenderingTest
