#include "hudlink/impl/graphic_device_hook/directx/D3DHook.h"

#include "hudlink/impl/diagnostic/DumpSwapChain.h"
#include "hudlink/impl/graphic_device_hook/DummyWindow.h"
#include "hudlink/impl/graphic_device_hook/directx/GetProcAddress.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "hudlink/impl/rendering/CreateDxgiRenderer.h"

#include "err/ThrowIf.h"
#include "log/Log.h"

#include <exception>
#include <stdexcept>

namespace Overlay {

namespace {

using Microsoft::WRL::ComPtr;

using CreateDeviceFunction = PFN_D3D11_CREATE_DEVICE;
using CreateDeviceAndSwapChainFunction = PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN;
using CreateDxgiFactoryFunction = HRESULT(WINAPI*)(REFIID riid, void** factory);
using PresentFunction = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, UINT, UINT);
using ResizeBuffersFunction = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, UINT, UINT, UINT, DXGI_FORMAT, UINT);
using ResizeTargetFunction = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, const DXGI_MODE_DESC*);

constexpr UINT sdkVersion = 7;
// IDXGISwapChain's method order: IUnknown 3, IDXGIObject 4, IDXGIDeviceSubObject 1, then its own 10.
constexpr std::size_t swapChainMethodCount = 18;
constexpr std::size_t presentEntry = 8;
constexpr std::size_t resizeBuffersEntry = 13;
constexpr std::size_t resizeTargetEntry = 14;

DXGI_SWAP_CHAIN_DESC dummySwapChainDesc(HWND window)
{
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = window;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return desc;
}

// One try at the throw-away device and swap chain; each try starts from nothing.
struct DummySwapChain {
    CreateDeviceAndSwapChainFunction create;
    DXGI_SWAP_CHAIN_DESC desc;
    ComPtr<IDXGISwapChain> swapChain;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;

    HRESULT attempt(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType)
    {
        swapChain.Reset();
        context.Reset();
        device.Reset();
        D3D_FEATURE_LEVEL level{};
        return create(adapter, driverType, nullptr, 0, nullptr, 0, sdkVersion, &desc, &swapChain, &device, &level,
                      &context);
    }
};

bool isDeviceLost(HRESULT result)
{
    return result == DXGI_ERROR_DEVICE_REMOVED || result == DXGI_ERROR_DEVICE_RESET;
}

ComPtr<ID3D11Device> deviceOf(const Rendering::RendererD2D& renderer)
{
    return D3DHook::getD3D11Device(renderer.swapChain());
}

ComPtr<ID3D11Device> deviceOf(const Rendering::RendererD3D11& renderer)
{
    return renderer.device();
}

// The held renderer for the swap chain: itself, moved there when the swap chain is one of its
// device, else a new renderer of its kind, which is held in its place.
template <class Kind, class Held>
std::shared_ptr<Kind> followSwapChain(std::shared_ptr<Kind> renderer, IDXGISwapChain* swapChain, Held& held)
{
    if (renderer->swapChain() == swapChain)
        return renderer;
    // Raw pointers: mingw's ComPtr compares as a truth value, not as an address.
    if (D3DHook::getD3D11Device(swapChain).Get() == deviceOf(*renderer).Get()) {
        renderer->setSwapChain(swapChain);
        return renderer;
    }
    renderer = std::make_shared<Kind>(swapChain);
    held = renderer;
    return renderer;
}

} // namespace

D3DHook::D3DHook(HMODULE dxgiModule, HMODULE d3d11Module)
    : SingleInstance<D3DHook>(this), dxgiModule(dxgiModule), d3d11Module(d3d11Module)
{
    LOG_INFO(L"Hooking DXGI (D3D11)");
    createDeviceRecord =
        std::make_unique<Hook>(reinterpret_cast<CreateDeviceFunction>(getProcAddress(d3d11Module, "D3D11CreateDevice")),
                               static_cast<CreateDeviceFunction>(&D3DHook::createDevice), "D3D11CreateDeviceHook");
    createDeviceAndSwapChainRecord =
        std::make_unique<Hook>(reinterpret_cast<CreateDeviceAndSwapChainFunction>(
                                   getProcAddress(d3d11Module, "D3D11CreateDeviceAndSwapChain")),
                               static_cast<CreateDeviceAndSwapChainFunction>(&D3DHook::createDeviceAndSwapChain),
                               "D3D11CreateDeviceAndSwapChainHook");
    const std::vector<void*> methods = swapChainMethods();
    if (methods.empty())
        throw std::runtime_error("Failed to get SwapChainVTable");
    presentRecord = std::make_unique<Hook>(reinterpret_cast<PresentFunction>(methods[presentEntry]),
                                           static_cast<PresentFunction>(&D3DHook::present), "IDXGISwapChain::Present");
    resizeBuffersRecord = std::make_unique<Hook>(reinterpret_cast<ResizeBuffersFunction>(methods[resizeBuffersEntry]),
                                                 static_cast<ResizeBuffersFunction>(&D3DHook::resizeBuffers),
                                                 "IDXGISwapChain::ResizeBuffers");
    resizeTargetRecord = std::make_unique<Hook>(reinterpret_cast<ResizeTargetFunction>(methods[resizeTargetEntry]),
                                                static_cast<ResizeTargetFunction>(&D3DHook::resizeTarget),
                                                "IDXGISwapChain::ResizeTarget");
}

D3DHook::~D3DHook()
{
    detachHooks(getHooks());
    resizeTargetRecord.reset();
    resizeBuffersRecord.reset();
    presentRecord.reset();
    createDeviceAndSwapChainRecord.reset();
    createDeviceRecord.reset();
    heldRenderer = {};
}

// The method table of a swap chain made on a hidden window: hardware, WARP, reference, null and
// unknown drivers, then each adapter of a DXGI factory. Every swap chain shares the table.
std::vector<void*> D3DHook::swapChainMethods()
{
    const DummyWindow window;
    DummySwapChain dummy{reinterpret_cast<CreateDeviceAndSwapChainFunction>(createDeviceAndSwapChainRecord->realFunc()),
                         dummySwapChainDesc(window.windowHandle()),
                         {},
                         {},
                         {}};

    HRESULT result = E_FAIL;
    for (const D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP, D3D_DRIVER_TYPE_REFERENCE,
                                       D3D_DRIVER_TYPE_NULL, D3D_DRIVER_TYPE_UNKNOWN}) {
        result = dummy.attempt(nullptr, type);
        if (SUCCEEDED(result))
            break;
    }
    if (FAILED(result)) {
        const auto createFactory =
            reinterpret_cast<CreateDxgiFactoryFunction>(getProcAddress(dxgiModule, "CreateDXGIFactory"));
        ComPtr<IDXGIFactory> factory;
        const HRESULT factoryResult = createFactory(__uuidof(IDXGIFactory), &factory);
        if (FAILED(factoryResult) || !factory)
            throw std::runtime_error(Log::formatUtf8(L"Failed to create IDXGIFactory: %0", factoryResult));
        for (UINT index = 0;; ++index) {
            ComPtr<IDXGIAdapter> adapter;
            // Ends at DXGI_ERROR_NOT_FOUND; any other failure ends it too, or a broken
            // enumeration would loop for ever.
            if (FAILED(factory->EnumAdapters(index, &adapter)))
                break;
            if (!adapter)
                continue;
            result = dummy.attempt(adapter.Get(), D3D_DRIVER_TYPE_UNKNOWN);
            if (SUCCEEDED(result))
                break;
        }
    }
    if (FAILED(result) || !dummy.swapChain)
        throw std::runtime_error(Log::formatUtf8(L"Failed to create D3D11 device and SwapChain: %0", result));

    void* const* table = *reinterpret_cast<void* const* const*>(dummy.swapChain.Get());
    return std::vector<void*>(table, table + swapChainMethodCount);
}

std::shared_ptr<Rendering::Renderer> D3DHook::getRenderer()
{
    if (currentSwapChain == nullptr)
        throw std::logic_error("Failed to get renderer: SwapChain is null");
    try {
        if (std::shared_ptr<Rendering::Renderer> renderer = heldRendererFor(currentSwapChain))
            return renderer;
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
    std::shared_ptr<Rendering::Renderer> renderer = Rendering::createDxgiRenderer(currentSwapChain);
    if (auto d2d = std::dynamic_pointer_cast<Rendering::RendererD2D>(renderer))
        heldRenderer = std::move(d2d);
    else
        heldRenderer = std::dynamic_pointer_cast<Rendering::RendererD3D11>(renderer);
    return renderer;
}

// The held renderer, moved to the swap chain when it is one of the same device, or replaced by a
// new one of its kind for another device. Null: nothing is held.
std::shared_ptr<Rendering::Renderer> D3DHook::heldRendererFor(IDXGISwapChain* swapChain)
{
    if (const auto* d2d = std::get_if<std::shared_ptr<Rendering::RendererD2D>>(&heldRenderer))
        return followSwapChain(*d2d, swapChain, heldRenderer);
    if (const auto* d3d11 = std::get_if<std::shared_ptr<Rendering::RendererD3D11>>(&heldRenderer))
        return followSwapChain(*d3d11, swapChain, heldRenderer);
    return nullptr;
}

void D3DHook::resetRenderer()
{
    heldRenderer = {};
}

void D3DHook::dumpDevice() noexcept
{
    if (currentSwapChain == nullptr) {
        LOG_WARN(L"Can not dump graphics device: swapChain is null");
        return;
    }
    dumpSwapChain(currentSwapChain, Log::Level::Debug);
}

HookList D3DHook::getHooks()
{
    return {createDeviceRecord.get(), createDeviceAndSwapChainRecord.get(), presentRecord.get(),
            resizeBuffersRecord.get(), resizeTargetRecord.get()};
}

HookList D3DHook::getMandatoryHooks()
{
    return {presentRecord.get(), resizeBuffersRecord.get()};
}

void D3DHook::requestStop() noexcept
{
    requestStopOnce();
}

ComPtr<ID3D11Device> D3DHook::getD3D11Device(IDXGISwapChain* swapChain)
{
    ComPtr<ID3D11Device> device;
    throwIfFailed(swapChain->GetDevice(__uuidof(ID3D11Device), &device), "Failed to get ID3D11Device");
    return device;
}

HWND D3DHook::getOutputWindow(IDXGISwapChain* swapChain) noexcept
{
    DXGI_SWAP_CHAIN_DESC desc{};
    if (FAILED(swapChain->GetDesc(&desc)))
        return nullptr;
    return desc.OutputWindow;
}

void D3DHook::releaseBackBuffer()
{
    if (const auto* d2d = std::get_if<std::shared_ptr<Rendering::RendererD2D>>(&heldRenderer))
        (*d2d)->destroyRenderTarget();
    else if (const auto* d3d11 = std::get_if<std::shared_ptr<Rendering::RendererD3D11>>(&heldRenderer))
        (*d3d11)->destroyRenderTargetView();
}

bool D3DHook::checkStopped() noexcept
{
    const StopCheck check = checkStop();
    if (check == StopCheck::stoppedNow) {
        currentSwapChain = nullptr;
        // The client's draw objects may still hold this renderer: dropping it alone would leave
        // the back buffer referenced, and the game's next ResizeBuffers would fail.
        try {
            releaseBackBuffer();
        } catch (const std::exception& e) {
            LOG_ERROR(e.what());
        }
        heldRenderer = {};
        LOG_INFO(L"D3DHook stopped");
    }
    return check != StopCheck::running;
}

void D3DHook::onPresent(IDXGISwapChain* swapChain, UINT flags) noexcept
{
    if (checkStopped())
        return;
    // A test present shows nothing, and drawing into it would stack the dimming.
    if ((flags & DXGI_PRESENT_TEST) != 0)
        return;
    // Read once: the same listener counts the frame and receives the report.
    GraphicDeviceHookListener* const current = listener();
    if (windowReported()) {
        currentSwapChain = swapChain;
        if (current != nullptr)
            current->onPresent(*this);
        return;
    }
    if (countFrame(current))
        reportWindow(*current, getOutputWindow(swapChain));
}

void D3DHook::beforeResize() noexcept
{
    if (checkStopped())
        return;
    try {
        releaseBackBuffer();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
        heldRenderer = {};
    }
}

void D3DHook::checkDeviceLost(HRESULT result) noexcept
{
    if (!isDeviceLost(result) || stopped())
        return;
    currentSwapChain = nullptr;
    heldRenderer = {};
    if (GraphicDeviceHookListener* const current = listener())
        current->releaseRenderResources();
}

HRESULT WINAPI D3DHook::createDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                     const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                                     ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                                     ID3D11DeviceContext** context) noexcept
{
    // Added whatever the stop state, for the life of the process.
    return reinterpret_cast<CreateDeviceFunction>(instance()->createDeviceRecord->realFunc())(
        adapter, driverType, software, flags | D3D11_CREATE_DEVICE_BGRA_SUPPORT, featureLevels, featureLevelCount,
        sdkVersion, device, featureLevel, context);
}

HRESULT WINAPI D3DHook::createDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
                                                 UINT flags, const D3D_FEATURE_LEVEL* featureLevels,
                                                 UINT featureLevelCount, UINT sdkVersion,
                                                 const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain,
                                                 ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                                                 ID3D11DeviceContext** context) noexcept
{
    return reinterpret_cast<CreateDeviceAndSwapChainFunction>(instance()->createDeviceAndSwapChainRecord->realFunc())(
        adapter, driverType, software, flags | D3D11_CREATE_DEVICE_BGRA_SUPPORT, featureLevels, featureLevelCount,
        sdkVersion, swapChainDesc, swapChain, device, featureLevel, context);
}

HRESULT STDMETHODCALLTYPE D3DHook::present(IDXGISwapChain* swapChain, UINT syncInterval, UINT flags) noexcept
{
    D3DHook* const hook = instance();
    hook->onPresent(swapChain, flags);
    const HRESULT result =
        reinterpret_cast<PresentFunction>(hook->presentRecord->realFunc())(swapChain, syncInterval, flags);
    hook->checkDeviceLost(result);
    return result;
}

HRESULT STDMETHODCALLTYPE D3DHook::resizeBuffers(IDXGISwapChain* swapChain, UINT bufferCount, UINT width, UINT height,
                                                 DXGI_FORMAT format, UINT swapChainFlags) noexcept
{
    D3DHook* const hook = instance();
    hook->beforeResize();
    const HRESULT result = reinterpret_cast<ResizeBuffersFunction>(hook->resizeBuffersRecord->realFunc())(
        swapChain, bufferCount, width, height, format, swapChainFlags);
    hook->checkDeviceLost(result);
    return result;
}

// Only forwards: it may come from the window thread while the render thread draws, and it
// does not need the back buffer released.
HRESULT STDMETHODCALLTYPE D3DHook::resizeTarget(IDXGISwapChain* swapChain, const DXGI_MODE_DESC* mode) noexcept
{
    return reinterpret_cast<ResizeTargetFunction>(instance()->resizeTargetRecord->realFunc())(swapChain, mode);
}

} // namespace Overlay
