#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"

#include "hudlink/impl/AdoptComPtr.h"

#include "hudlink/impl/diagnostic/DumpD3D9Device.h"
#include "hudlink/impl/graphic_device_hook/DummyWindow.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "log/Log.h"

#include <wrl/client.h>

#include <exception>
#include <stdexcept>

namespace Overlay {

namespace {

using Microsoft::WRL::ComPtr;

using Direct3DCreate9Function = IDirect3D9*(WINAPI*)(UINT sdkVersion);
using Direct3DCreate9ExFunction = HRESULT(WINAPI*)(UINT sdkVersion, IDirect3D9Ex** direct3D);
using PresentFunction = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);
using ResetFunction = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);

constexpr UINT sdkVersion = 32;
// IDirect3DDevice9's method order.
constexpr std::size_t resetEntry = 16;
constexpr std::size_t presentEntry = 17;

ComPtr<IDirect3D9> createDirect3D(HMODULE module)
{
    const auto createEx = reinterpret_cast<Direct3DCreate9ExFunction>(
        reinterpret_cast<void*>(::GetProcAddress(module, "Direct3DCreate9Ex")));
    const auto create =
        reinterpret_cast<Direct3DCreate9Function>(reinterpret_cast<void*>(::GetProcAddress(module, "Direct3DCreate9")));
    ComPtr<IDirect3D9> direct3D;
    if (createEx != nullptr) {
        ComPtr<IDirect3D9Ex> direct3DEx;
        const HRESULT result = createEx(sdkVersion, &direct3DEx);
        if (FAILED(result))
            LOG_WARN(L"Failed to create D3D9Ex instance: hr = %1", result);
        else
            direct3D = direct3DEx;
    } else {
        LOG_WARN(L"Failed to obtain address of Direct3DCreate9Ex()");
    }
    if (!direct3D) {
        if (create == nullptr)
            LOG_WARN(L"Failed to obtain address of Direct3DCreate9()");
        else
            direct3D = adoptComPtr(create(sdkVersion));
    }
    if (!direct3D)
        throw std::runtime_error("Failed to create D3D9 instance");
    return direct3D;
}

// A device on a hidden window, only for its method table, which every device shares.
ComPtr<IDirect3DDevice9> createDummyDevice(HMODULE module)
{
    const ComPtr<IDirect3D9> direct3D = createDirect3D(module);
    const DummyWindow window;

    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 1;
    parameters.BackBufferHeight = 1;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window.windowHandle();
    parameters.Windowed = TRUE;

    UINT adapterCount = direct3D->GetAdapterCount();
    if (adapterCount == 0)
        adapterCount = 1;
    for (const D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_NULLREF, D3DDEVTYPE_SW}) {
        for (UINT adapter = 0; adapter < adapterCount; ++adapter) {
            ComPtr<IDirect3DDevice9> device;
            const HRESULT result = direct3D->CreateDevice(
                adapter, type, window.windowHandle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_NOWINDOWCHANGES,
                &parameters, &device);
            if (SUCCEEDED(result) && device) {
                LOG_DEBUG(L"Created dummy device of type %1", static_cast<int>(type));
                return device;
            }
            LOG_WARN(L"Failed to create dummy device: devType = %1, adapter = %2, hr = %3", static_cast<int>(type),
                     adapter, result);
        }
    }
    throw std::runtime_error("Failed to create dummy device");
}

// The device window of the device's first swap chain, or null.
HWND deviceWindow(IDirect3DDevice9* device)
{
    ComPtr<IDirect3DSwapChain9> swapChain;
    if (FAILED(device->GetSwapChain(0, &swapChain)) || !swapChain)
        return nullptr;
    D3DPRESENT_PARAMETERS parameters{};
    if (FAILED(swapChain->GetPresentParameters(&parameters)))
        return nullptr;
    return parameters.hDeviceWindow;
}

} // namespace

D3D9Hook::D3D9Hook(HMODULE module) : SingleInstance<D3D9Hook>(this), d3d9Module(module)
{
    LOG_INFO(L"Hooking D3D9");
    if (d3d9Module == nullptr)
        throw std::invalid_argument("d3d9.dll is null");
    const ComPtr<IDirect3DDevice9> device = createDummyDevice(d3d9Module);
    void* const* methods = *reinterpret_cast<void* const* const*>(device.Get());
    presentRecord = std::make_unique<Hook>(reinterpret_cast<PresentFunction>(methods[presentEntry]),
                                           static_cast<PresentFunction>(&D3D9Hook::present), "Present");
    resetRecord = std::make_unique<Hook>(reinterpret_cast<ResetFunction>(methods[resetEntry]),
                                         static_cast<ResetFunction>(&D3D9Hook::reset), "Reset");
}

D3D9Hook::~D3D9Hook()
{
    detachHooks(getHooks());
    heldRenderer.reset();
    resetRecord.reset();
    presentRecord.reset();
}

std::shared_ptr<Rendering::Renderer> D3D9Hook::getRenderer()
{
    if (currentDevice == nullptr)
        throw std::logic_error("Failed to get renderer: Device is null");
    if (heldRenderer && heldRenderer->device() != currentDevice)
        heldRenderer.reset();
    if (!heldRenderer)
        heldRenderer = std::make_shared<Rendering::RendererD3D9>(currentDevice);
    return heldRenderer;
}

void D3D9Hook::resetRenderer()
{
    heldRenderer.reset();
}

void D3D9Hook::dumpDevice() noexcept
{
    if (!heldRenderer) {
        LOG_WARN(L"Can not dump graphics device: D3D9 renderer is not set");
        return;
    }
    dumpD3D9Device(heldRenderer->device());
}

HookList D3D9Hook::getHooks()
{
    return {presentRecord.get(), resetRecord.get()};
}

HookList D3D9Hook::getMandatoryHooks()
{
    return getHooks();
}

void D3D9Hook::requestStop() noexcept
{
    requestStopOnce();
}

bool D3D9Hook::checkStopped() noexcept
{
    const StopCheck check = checkStop();
    if (check == StopCheck::stoppedNow) {
        currentDevice = nullptr;
        // The client's draw objects may still hold this renderer: dropping it alone would leave
        // its state block alive across the game's next Reset.
        if (heldRenderer) {
            try {
                heldRenderer->releaseStateBlock();
            } catch (const std::exception& e) {
                LOG_ERROR(e.what());
            }
        }
        heldRenderer.reset();
        LOG_INFO(L"D3D9Hook stopped");
    }
    return check != StopCheck::running;
}

void D3D9Hook::onPresent(IDirect3DDevice9* device) noexcept
{
    if (checkStopped())
        return;
    currentDevice = device;
    // Read once: the same listener counts the frame and receives the report.
    GraphicDeviceHookListener* const current = listener();
    if (windowReported()) {
        if (current != nullptr)
            current->onPresent(*this);
        return;
    }
    if (current == nullptr)
        return;
    const HWND window = deviceWindow(device);
    if (window == nullptr)
        return;
    if (countFrame(current))
        reportWindow(*current, window);
}

void D3D9Hook::beforeReset(IDirect3DDevice9* device) noexcept
{
    if (checkStopped())
        return;
    const std::shared_ptr<Rendering::RendererD3D9> renderer = heldRenderer;
    if (!renderer || renderer->device() != device)
        return;
    try {
        renderer->releaseStateBlock();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

void D3D9Hook::afterReset(HRESULT result, const D3DPRESENT_PARAMETERS* parameters) noexcept
{
    if (FAILED(result) || parameters == nullptr || stopped())
        return;
    if (GraphicDeviceHookListener* const current = listener())
        current->onResize({parameters->BackBufferWidth, parameters->BackBufferHeight}, !parameters->Windowed);
}

HRESULT STDMETHODCALLTYPE D3D9Hook::present(IDirect3DDevice9* device, const RECT* sourceRect, const RECT* destRect,
                                            HWND destWindowOverride, const RGNDATA* dirtyRegion) noexcept
{
    D3D9Hook* const hook = instance();
    hook->onPresent(device);
    return reinterpret_cast<PresentFunction>(hook->presentRecord->realFunc())(device, sourceRect, destRect,
                                                                              destWindowOverride, dirtyRegion);
}

HRESULT STDMETHODCALLTYPE D3D9Hook::reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) noexcept
{
    D3D9Hook* const hook = instance();
    hook->beforeReset(device);
    const HRESULT result = reinterpret_cast<ResetFunction>(hook->resetRecord->realFunc())(device, parameters);
    hook->afterReset(result, parameters);
    return result;
}

} // namespace Overlay
