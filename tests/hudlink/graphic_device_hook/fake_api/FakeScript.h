#pragma once

#include <dxgi.h>
#include <windows.h>

#include <string>

namespace FakeGraphicsApi {

// What the fake exports do, set by fakeApiScript before a hook is built. Each list names the
// attempts that succeed; every other attempt fails.
struct Script {
    // Direct3DCreate9Ex: "ok", or a failure HRESULT.
    HRESULT create9ExResult = S_OK;
    // Direct3DCreate9: gives a Direct3D object.
    bool create9Works = true;
    UINT adapterCount = 1;
    // CreateDevice succeeds for "type:adapter" entries of this list, e.g. " 2:0 4:1 ".
    std::string acceptedDevices = " 1:0 ";
    // D3D11CreateDeviceAndSwapChain: the 1-based number of the attempt that succeeds (0: none).
    unsigned acceptedAttempt = 1;
    HRESULT createFactoryResult = S_OK;
    unsigned factoryAdapters = 0;
    // What EnumAdapters gives past the last adapter.
    HRESULT endOfAdapters = DXGI_ERROR_NOT_FOUND;
};

Script& script();
// One line per call the hooks made of the fake, in order.
std::string& calls();
void recordCall(const std::string& line);

} // namespace FakeGraphicsApi
