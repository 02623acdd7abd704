#include "tests/hudlink/rendering/d3d9/D3D9TestDevice.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace Overlay::Rendering::Testing {

namespace {

const wchar_t* const windowClassName = L"hudlink_d3d9_test_window";

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) {
        char text[128];
        std::snprintf(text, sizeof text, "%s failed: hr = 0x%08lx", what, static_cast<unsigned long>(hr));
        throw std::runtime_error(text);
    }
}

HWND createHiddenWindow()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass); // a second registration fails harmlessly
    HWND window = CreateWindowExW(0, windowClassName, L"d3d9 test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) {
        throw std::runtime_error("CreateWindowExW failed");
    }
    return window;
}

D3DPRESENT_PARAMETERS presentParameters(HWND window, UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

} // namespace

std::string toHex(std::uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

D3D9TestDevice::D3D9TestDevice(Kind kind, UINT width, UINT height)
    : window_(createHiddenWindow()), width_(width), height_(height)
{
    try {
        parameters_ = presentParameters(window_, width, height);
        D3DPRESENT_PARAMETERS parameters = parameters_;
        const DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
        if (kind == Kind::Ex) {
            ComPtr<IDirect3D9Ex> d3d;
            check(Direct3DCreate9Ex(D3D_SDK_VERSION, &d3d), "Direct3DCreate9Ex");
            ComPtr<IDirect3DDevice9Ex> device;
            check(d3d->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, flags, &parameters, nullptr,
                                      &device),
                  "CreateDeviceEx");
            device_ = device;
        } else {
            ComPtr<IDirect3D9> d3d;
            d3d.Attach(Direct3DCreate9(D3D_SDK_VERSION));
            if (!d3d) {
                throw std::runtime_error("Direct3DCreate9 failed");
            }
            check(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, flags, &parameters, &device_),
                  "CreateDevice");
        }
    } catch (...) {
        DestroyWindow(window_);
        throw;
    }
}

D3D9TestDevice::~D3D9TestDevice()
{
    device_.Reset();
    DestroyWindow(window_);
}

void D3D9TestDevice::clear(std::uint32_t rgb)
{
    // ColorFill, not Clear: Clear is cut to the viewport and scissor rectangle a test may have set.
    ComPtr<IDirect3DSurface9> target;
    check(device_->GetRenderTarget(0, &target), "GetRenderTarget");
    check(device_->ColorFill(target.Get(), nullptr, 0xFF000000u | rgb), "ColorFill");
}

HRESULT D3D9TestDevice::reset()
{
    D3DPRESENT_PARAMETERS parameters = parameters_;
    return device_->Reset(&parameters);
}

Picture D3D9TestDevice::readBack()
{
    ComPtr<IDirect3DSurface9> target;
    check(device_->GetRenderTarget(0, &target), "GetRenderTarget");
    D3DSURFACE_DESC desc{};
    check(target->GetDesc(&desc), "GetDesc");
    ComPtr<IDirect3DSurface9> copy;
    check(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                               nullptr),
          "CreateOffscreenPlainSurface");
    check(device_->GetRenderTargetData(target.Get(), copy.Get()), "GetRenderTargetData");

    D3DLOCKED_RECT locked{};
    check(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), "LockRect");
    Picture picture;
    picture.width = desc.Width;
    picture.height = desc.Height;
    picture.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(&picture.pixels[static_cast<size_t>(y) * desc.Width],
                    static_cast<const char*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, desc.Width * 4);
    }
    // The back buffer has no alpha channel: its fourth byte means nothing.
    for (std::uint32_t& pixel : picture.pixels) {
        pixel &= 0x00FFFFFFu;
    }
    copy->UnlockRect();
    return picture;
}

} // namespace Overlay::Rendering::Testing
