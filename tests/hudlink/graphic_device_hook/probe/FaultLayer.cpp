#include "tests/hudlink/graphic_device_hook/probe/FaultLayer.h"

#include "hudlink/impl/AdoptComPtr.h"

#include "hudlink/impl/graphic_device_hook/DummyWindow.h"
#include "hudlink/impl/hook_utils/HookUtils.h"

#include <d2d1.h>
#include <d3d11.h>
#include <d3d9.h>
#include <dxgi.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <stdexcept>

namespace GraphicsHookProbe {

namespace {

using Microsoft::WRL::ComPtr;

using DxgiPresent = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, UINT, UINT);
using DxgiGetDesc = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, DXGI_SWAP_CHAIN_DESC*);
using DxgiResizeBuffers = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, UINT, UINT, UINT, DXGI_FORMAT, UINT);
using D3D9Present = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);
using D3D9Reset = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);
using GetPresentParameters = HRESULT(STDMETHODCALLTYPE*)(IDirect3DSwapChain9*, D3DPRESENT_PARAMETERS*);
using CreateFactory = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);

// One armed failure per function: the code, and how many calls are left to fail.
struct Armed {
    std::atomic<HRESULT> code{S_OK};
    std::atomic<unsigned> count{0};

    bool take(HRESULT& result)
    {
        unsigned left = count.load();
        while (left > 0) {
            if (count.compare_exchange_weak(left, left - 1)) {
                result = code.load();
                return true;
            }
        }
        return false;
    }
};

Armed armedPresent;
Armed armedResizeBuffers;
Armed armedGetDesc;
Armed armedReset;
Armed armedDirect2D;
Armed armedNoDeviceWindow;
ProbeRecord* faultRecord = nullptr;

Overlay::Hook* presentHook = nullptr;
Overlay::Hook* resizeBuffersHook = nullptr;
Overlay::Hook* getDescHook = nullptr;
Overlay::Hook* resetHook = nullptr;
Overlay::Hook* createFactoryHook = nullptr;
Overlay::Hook* presentParametersHook = nullptr;
Overlay::Hook* createDeviceHook = nullptr;
Overlay::Hook* createDeviceAndSwapChainHook = nullptr;

std::string flagsText(UINT flags)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", flags);
    return text;
}

HRESULT WINAPI createDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software, UINT flags,
                            const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdkVersion, ID3D11Device** device,
                            D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    faultRecord->write("real-create-device flags=" + flagsText(flags));
    return reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(createDeviceHook->realFunc())(
        adapter, type, software, flags, levels, levelCount, sdkVersion, device, level, context);
}

HRESULT WINAPI createDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software, UINT flags,
                                        const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdkVersion,
                                        const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain,
                                        ID3D11Device** device, D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    faultRecord->write("real-create-device-and-swap-chain flags=" + flagsText(flags));
    return reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(createDeviceAndSwapChainHook->realFunc())(
        adapter, type, software, flags, levels, levelCount, sdkVersion, desc, swapChain, device, level, context);
}

HRESULT STDMETHODCALLTYPE presentParameters(IDirect3DSwapChain9* swapChain, D3DPRESENT_PARAMETERS* parameters)
{
    const HRESULT result =
        reinterpret_cast<GetPresentParameters>(presentParametersHook->realFunc())(swapChain, parameters);
    HRESULT unused = S_OK;
    if (SUCCEEDED(result) && parameters != nullptr && armedNoDeviceWindow.take(unused))
        parameters->hDeviceWindow = nullptr;
    return result;
}

void* exportOf(const wchar_t* module, const char* name)
{
    const FARPROC address = ::GetProcAddress(::LoadLibraryW(module), name);
    if (address == nullptr)
        throw std::runtime_error(std::string("fault layer: no ") + name);
    return reinterpret_cast<void*>(address);
}

HRESULT STDMETHODCALLTYPE dxgiPresent(IDXGISwapChain* swapChain, UINT syncInterval, UINT flags)
{
    HRESULT result = S_OK;
    if (armedPresent.take(result))
        return result;
    return reinterpret_cast<DxgiPresent>(presentHook->realFunc())(swapChain, syncInterval, flags);
}

HRESULT STDMETHODCALLTYPE dxgiResizeBuffers(IDXGISwapChain* swapChain, UINT count, UINT width, UINT height,
                                            DXGI_FORMAT format, UINT flags)
{
    HRESULT result = S_OK;
    if (armedResizeBuffers.take(result))
        return result;
    return reinterpret_cast<DxgiResizeBuffers>(resizeBuffersHook->realFunc())(swapChain, count, width, height, format,
                                                                              flags);
}

HRESULT STDMETHODCALLTYPE dxgiGetDesc(IDXGISwapChain* swapChain, DXGI_SWAP_CHAIN_DESC* desc)
{
    HRESULT result = S_OK;
    if (armedGetDesc.take(result))
        return result;
    return reinterpret_cast<DxgiGetDesc>(getDescHook->realFunc())(swapChain, desc);
}

HRESULT STDMETHODCALLTYPE d3d9Present(IDirect3DDevice9* device, const RECT* source, const RECT* destination,
                                      HWND window, const RGNDATA* dirty)
{
    HRESULT result = S_OK;
    if (armedPresent.take(result))
        return result;
    return reinterpret_cast<D3D9Present>(presentHook->realFunc())(device, source, destination, window, dirty);
}

HRESULT STDMETHODCALLTYPE d3d9Reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters)
{
    HRESULT result = S_OK;
    if (armedReset.take(result))
        return result;
    return reinterpret_cast<D3D9Reset>(resetHook->realFunc())(device, parameters);
}

HRESULT WINAPI createFactory(D2D1_FACTORY_TYPE type, REFIID iid, const D2D1_FACTORY_OPTIONS* options, void** factory)
{
    HRESULT result = S_OK;
    if (armedDirect2D.take(result))
        return result;
    return reinterpret_cast<CreateFactory>(createFactoryHook->realFunc())(type, iid, options, factory);
}

void* const* methodsOf(IUnknown* object)
{
    return *reinterpret_cast<void* const* const*>(object);
}

} // namespace

FaultLayer::FaultLayer(bool d3d9, ProbeRecord& record)
{
    faultRecord = &record;
    const Overlay::DummyWindow window;
    if (d3d9) {
        ComPtr<IDirect3D9> direct3D;
        direct3D = Overlay::adoptComPtr(::Direct3DCreate9(D3D_SDK_VERSION));
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 1;
        parameters.BackBufferHeight = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window.windowHandle();
        parameters.Windowed = TRUE;
        ComPtr<IDirect3DDevice9> device;
        if (!direct3D || FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window.windowHandle(),
                                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device)))
            throw std::runtime_error("fault layer: no Direct3D 9 device");
        void* const* methods = methodsOf(device.Get());
        hooks.push_back(
            std::make_unique<Overlay::Hook>(reinterpret_cast<D3D9Present>(methods[17]), &d3d9Present, "FaultPresent"));
        presentHook = hooks.back().get();
        hooks.push_back(
            std::make_unique<Overlay::Hook>(reinterpret_cast<D3D9Reset>(methods[16]), &d3d9Reset, "FaultReset"));
        resetHook = hooks.back().get();
        ComPtr<IDirect3DSwapChain9> swapChain;
        if (FAILED(device->GetSwapChain(0, &swapChain)))
            throw std::runtime_error("fault layer: no Direct3D 9 swap chain");
        // IDirect3DSwapChain9's method order: IUnknown 3, then Present, GetFrontBufferData,
        // GetBackBuffer, GetRasterStatus, GetDisplayMode, GetDevice, GetPresentParameters.
        hooks.push_back(
            std::make_unique<Overlay::Hook>(reinterpret_cast<GetPresentParameters>(methodsOf(swapChain.Get())[9]),
                                            &presentParameters, "FaultGetPresentParameters"));
        presentParametersHook = hooks.back().get();
    } else {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = window.windowHandle();
        desc.Windowed = TRUE;
        ComPtr<IDXGISwapChain> swapChain;
        ComPtr<ID3D11Device> device;
        if (FAILED(::D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                   D3D11_SDK_VERSION, &desc, &swapChain, &device, nullptr, nullptr)))
            throw std::runtime_error("fault layer: no swap chain");
        void* const* methods = methodsOf(swapChain.Get());
        hooks.push_back(
            std::make_unique<Overlay::Hook>(reinterpret_cast<DxgiPresent>(methods[8]), &dxgiPresent, "FaultPresent"));
        presentHook = hooks.back().get();
        hooks.push_back(std::make_unique<Overlay::Hook>(reinterpret_cast<DxgiResizeBuffers>(methods[13]),
                                                        &dxgiResizeBuffers, "FaultResizeBuffers"));
        resizeBuffersHook = hooks.back().get();
        hooks.push_back(
            std::make_unique<Overlay::Hook>(reinterpret_cast<DxgiGetDesc>(methods[12]), &dxgiGetDesc, "FaultGetDesc"));
        getDescHook = hooks.back().get();
        hooks.push_back(std::make_unique<Overlay::Hook>(
            reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(exportOf(L"d3d11.dll", "D3D11CreateDevice")), &createDevice,
            "FaultD3D11CreateDevice"));
        createDeviceHook = hooks.back().get();
        hooks.push_back(std::make_unique<Overlay::Hook>(reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
                                                            exportOf(L"d3d11.dll", "D3D11CreateDeviceAndSwapChain")),
                                                        &createDeviceAndSwapChain,
                                                        "FaultD3D11CreateDeviceAndSwapChain"));
        createDeviceAndSwapChainHook = hooks.back().get();
    }
    // The export itself, which every caller reaches, not this module's import stub.
    hooks.push_back(
        std::make_unique<Overlay::Hook>(reinterpret_cast<CreateFactory>(exportOf(L"d2d1.dll", "D2D1CreateFactory")),
                                        &createFactory, "FaultD2D1CreateFactory"));
    createFactoryHook = hooks.back().get();

    Overlay::HookList list;
    for (const auto& hook : hooks)
        list.push_back(hook.get());
    Overlay::attachHooks(list);
    if (!Overlay::allAttached(list))
        throw std::runtime_error("fault layer: a patch did not attach");
}

FaultLayer::~FaultLayer()
{
    Overlay::HookList list;
    for (const auto& hook : hooks)
        list.push_back(hook.get());
    Overlay::detachHooks(list);
}

void FaultLayer::arm(const std::string& function, HRESULT code, unsigned count)
{
    Armed& armed = function == "present"          ? armedPresent
                   : function == "resize-buffers" ? armedResizeBuffers
                   : function == "get-desc"       ? armedGetDesc
                   : function == "reset"          ? armedReset
                   : function == "device-window"  ? armedNoDeviceWindow
                                                  : armedDirect2D;
    armed.code = code;
    armed.count = count;
}

} // namespace GraphicsHookProbe
