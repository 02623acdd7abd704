#pragma once

#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

// A game's Direct3D 11 device and swap chain on its window, made together as most games make
// them: one 320x240 R8G8B8A8 back buffer, windowed. The context may be null.
inline HRESULT createGameSwapChain(HWND window, IDXGISwapChain** swapChain, ID3D11Device** device,
                                   ID3D11DeviceContext** context)
{
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferCount = 1;
    desc.BufferDesc.Width = 320;
    desc.BufferDesc.Height = 240;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = window;
    desc.SampleDesc.Count = 1;
    desc.Windowed = TRUE;
    return D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                         &desc, swapChain, device, nullptr, context);
}
