// A stand-in for d3d9.dll, DXGI.dll and D3D11.dll whose creation functions fail as scripted, for
// the graphics hooks' fallback orders (a machine with a working device never takes them). The
// hooks are given this module's handle in place of the real modules'.
//
//   fakeApiScript("create9ex=HR;create9=0|1;adapters=N;devices=T:A,T:A;attempt=N;factory=HR;
//                  factoryAdapters=N;endOfAdapters=HR")  resets the script and the calls, then sets what is named
//   fakeApiCalls()                      the calls since, one per line
//   fakeApiLiveDirect3D()               how many of the fake's Direct3D 9 objects are alive
//   fakeApiRequests()                   the arguments of the last device and swap chain asked for
// Built twice: fake_graphics_api_bare.dll lacks Direct3DCreate9Ex, D3D11CreateDevice and
// CreateDXGIFactory.
#include "tests/hudlink/graphic_device_hook/fake_api/FakeDirect3D9.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeDxgi.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeRequests.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeScript.h"

#include <d3d11.h>

#include <cstdlib>
#include <sstream>

namespace FakeGraphicsApi {

Script& script()
{
    static Script current;
    return current;
}

std::string& calls()
{
    static std::string lines;
    return lines;
}

void recordCall(const std::string& line)
{
    calls() += line + "\n";
}

Requests& requests()
{
    static Requests last;
    return last;
}

WindowSeen windowSeen(HWND window)
{
    WindowSeen seen;
    seen.handle = window;
    ::GetWindowTextW(window, seen.title, 32);
    ::GetClassNameW(window, seen.className, 32);
    seen.style = ::GetWindowLongW(window, GWL_STYLE);
    return seen;
}

namespace {

unsigned attempts = 0;

HRESULT hresultOf(const std::string& text)
{
    return static_cast<HRESULT>(std::strtoul(text.c_str(), nullptr, 0));
}

} // namespace

} // namespace FakeGraphicsApi

using namespace FakeGraphicsApi;

extern "C" __declspec(dllexport) void fakeApiScript(const char* text)
{
    script() = Script{};
    calls().clear();
    requests() = Requests{};
    attempts = 0;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ';')) {
        const auto equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        if (key == "create9ex")
            script().create9ExResult = hresultOf(value);
        else if (key == "create9")
            script().create9Works = value != "0";
        else if (key == "adapters")
            script().adapterCount = static_cast<UINT>(std::atoi(value.c_str()));
        else if (key == "devices") {
            std::string list = " " + value + " ";
            for (auto& c : list)
                c = c == ',' ? ' ' : c;
            script().acceptedDevices = list;
        } else if (key == "attempt")
            script().acceptedAttempt = static_cast<unsigned>(std::atoi(value.c_str()));
        else if (key == "factory")
            script().createFactoryResult = hresultOf(value);
        else if (key == "endOfAdapters")
            script().endOfAdapters = hresultOf(value);
        else if (key == "factoryAdapters")
            script().factoryAdapters = static_cast<unsigned>(std::atoi(value.c_str()));
    }
}

extern "C" __declspec(dllexport) const char* fakeApiCalls()
{
    return calls().c_str();
}

extern "C" __declspec(dllexport) long fakeApiLiveDirect3D()
{
    return FakeDirect3D9::live();
}

extern "C" __declspec(dllexport) const Requests* fakeApiRequests()
{
    return &requests();
}

extern "C" __declspec(dllexport) IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion)
{
    recordCall("Direct3DCreate9 " + std::to_string(sdkVersion));
    return script().create9Works ? new FakeDirect3D9 : nullptr;
}

#ifndef FAKE_GRAPHICS_API_BARE
extern "C" __declspec(dllexport) HRESULT WINAPI Direct3DCreate9Ex(UINT sdkVersion, IDirect3D9Ex** direct3D)
{
    recordCall("Direct3DCreate9Ex " + std::to_string(sdkVersion));
    if (FAILED(script().create9ExResult)) {
        *direct3D = nullptr;
        return script().create9ExResult;
    }
    *direct3D = new FakeDirect3D9;
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateDXGIFactory(REFIID, void** factory)
{
    recordCall("CreateDXGIFactory");
    if (FAILED(script().createFactoryResult)) {
        *factory = nullptr;
        return script().createFactoryResult;
    }
    *factory = static_cast<IDXGIFactory*>(new FakeFactory);
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    D3D11CreateDevice(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT, const D3D_FEATURE_LEVEL*, UINT, UINT,
                      ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**)
{
    return E_NOTIMPL;
}
#endif

// Attempt N fails with 0x80040000 + N unless it is the scripted one, which the real D3D11.dll
// makes on its hardware device.
extern "C" __declspec(dllexport) HRESULT WINAPI
    D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                  const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdkVersion,
                                  const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain, ID3D11Device** device,
                                  D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    const unsigned attempt = ++attempts;
    const std::string adapterText =
        adapter == nullptr ? "none" : std::to_string(static_cast<FakeAdapter*>(adapter)->position());
    recordCall("D3D11CreateDeviceAndSwapChain adapter=" + adapterText + " driver=" + std::to_string(driverType) +
               " flags=" + std::to_string(flags) + " sdk=" + std::to_string(sdkVersion));
    SwapChainRequest& request = requests().swapChain;
    ++request.calls;
    request.software = software != nullptr;
    request.levels = levels != nullptr;
    request.levelCount = levelCount;
    request.desc = desc != nullptr;
    if (desc != nullptr) {
        request.description = *desc;
        request.output = windowSeen(desc->OutputWindow);
    }
    if (attempt != script().acceptedAttempt)
        return static_cast<HRESULT>(0x80040000u + attempt);
    const auto real = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryW(L"d3d11.dll"), "D3D11CreateDeviceAndSwapChain")));
    return real(nullptr, D3D_DRIVER_TYPE_HARDWARE, software, flags, levels, levelCount, sdkVersion, desc, swapChain,
                device, level, context);
}
