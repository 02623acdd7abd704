#pragma once

#include <d3d11.h>
#include <d3d9.h>
#include <dxgi.h>
#include <windows.h>

namespace FakeGraphicsApi {

// A window as it was when a creation function was handed it: the throw-away objects' window is
// gone by the time a test looks.
struct WindowSeen {
    HWND handle = nullptr;
    wchar_t title[32] = {};
    wchar_t className[32] = {};
    LONG style = 0;
};

// The arguments of the last CreateDevice and D3D11CreateDeviceAndSwapChain call, as the hooks
// passed them (the real functions may change what the pointers reach afterwards).
struct DeviceRequest {
    unsigned calls = 0;
    DWORD behaviour = 0;
    WindowSeen focus;
    D3DPRESENT_PARAMETERS parameters{};
};

struct SwapChainRequest {
    unsigned calls = 0;
    bool software = false;
    bool levels = false;
    UINT levelCount = 0;
    bool desc = false;
    DXGI_SWAP_CHAIN_DESC description{};
    WindowSeen output;
};

struct Requests {
    DeviceRequest device;
    SwapChainRequest swapChain;
};

Requests& requests();
WindowSeen windowSeen(HWND window);

} // namespace FakeGraphicsApi
