#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include "hudlink/impl/AdoptComPtr.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace RenderingTest {

namespace {

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) {
        char text[128];
        std::snprintf(text, sizeof text, "%s failed: hr = 0x%08lx", what, static_cast<unsigned long>(hr));
        throw std::runtime_error(text);
    }
}

} // namespace

D3D9TestDevice::D3D9TestDevice(Kind kind, std::uint32_t width, std::uint32_t height)
    : window_(static_cast<int>(width), static_cast<int>(height)), width_(width), height_(height)
{
    parameters_.BackBufferWidth = width;
    parameters_.BackBufferHeight = height;
    parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters_.BackBufferCount = 1;
    parameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters_.hDeviceWindow = window_.handle();
    parameters_.Windowed = TRUE;
    parameters_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

    D3DPRESENT_PARAMETERS parameters = parameters_;
    const DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
    if (kind == Kind::Ex) {
        ComPtr<IDirect3D9Ex> d3d;
        check(Direct3DCreate9Ex(D3D_SDK_VERSION, &d3d), "Direct3DCreate9Ex");
        ComPtr<IDirect3DDevice9Ex> device;
        check(d3d->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.handle(), flags, &parameters, nullptr,
                                  &device),
              "CreateDeviceEx");
        device_ = device;
    } else {
        ComPtr<IDirect3D9> d3d;
        d3d = Overlay::adoptComPtr(Direct3DCreate9(D3D_SDK_VERSION));
        if (!d3d) {
            throw std::runtime_error("Direct3DCreate9 failed");
        }
        check(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.handle(), flags, &parameters, &device_),
              "CreateDevice");
    }
}

void D3D9TestDevice::clear(std::uint32_t rgb)
{
    // ColorFill, not Clear: Clear is cut to the viewport and scissor rectangle.
    ComPtr<IDirect3DSurface9> target;
    check(device_->GetRenderTarget(0, &target), "GetRenderTarget");
    check(device_->ColorFill(target.Get(), nullptr, 0xFF000000u | rgb), "ColorFill");
}

HRESULT D3D9TestDevice::reset()
{
    D3DPRESENT_PARAMETERS parameters = parameters_;
    return device_->Reset(&parameters);
}

Pixels D3D9TestDevice::readBack()
{
    ComPtr<IDirect3DSurface9> target;
    check(device_->GetRenderTarget(0, &target), "GetRenderTarget");
    D3DSURFACE_DESC desc{};
    check(target->GetDesc(&desc), "GetDesc");
    ComPtr<IDirect3DSurface9> copy;
    check(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
          "CreateOffscreenPlainSurface");
    check(device_->GetRenderTargetData(target.Get(), copy.Get()), "GetRenderTargetData");

    D3DLOCKED_RECT locked{};
    check(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), "LockRect");
    Pixels pixels;
    pixels.width = desc.Width;
    pixels.height = desc.Height;
    pixels.data.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (std::uint32_t y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        std::memcpy(&pixels.data[static_cast<std::size_t>(y) * desc.Width], row, desc.Width * 4);
    }
    copy->UnlockRect();
    for (std::uint32_t& pixel : pixels.data) {
        pixel = rgbOf(pixel);
    }
    return pixels;
}

} // namespace RenderingTest
