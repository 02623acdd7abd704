#pragma once

#include "hudlink/impl/graphic_device_hook/GraphicApiHook.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include <d3d11.h>
#include <dxgi.h>
#include <wrl/client.h>

#include <memory>
#include <variant>

namespace Overlay {

// Hooks IDXGISwapChain::Present, ResizeBuffers and ResizeTarget, whose addresses come from a
// throw-away swap chain made on a hidden window, and the two Direct3D 11 device-creation
// functions, so that every later device supports BGRA surfaces (Direct2D needs them). Keeps one
// renderer for the swap chain presented: Direct2D, else Direct3D 11.
class D3DHook : public SingleInstance<D3DHook>, public GraphicApiHook {
public:
    D3DHook(HMODULE dxgiModule, HMODULE d3d11Module);
    ~D3DHook() override;

    std::shared_ptr<Rendering::Renderer> getRenderer() override;
    void resetRenderer() override;
    void dumpDevice() noexcept override;
    HookList getHooks() override;
    HookList getMandatoryHooks() override;
    void requestStop() noexcept override;

    static Microsoft::WRL::ComPtr<ID3D11Device> getD3D11Device(IDXGISwapChain* swapChain);
    // Null when the description cannot be read.
    static HWND getOutputWindow(IDXGISwapChain* swapChain) noexcept;

private:
    using HeldRenderer = std::variant<std::monostate, std::shared_ptr<Rendering::RendererD2D>,
                                      std::shared_ptr<Rendering::RendererD3D11>>;

    static HRESULT WINAPI createDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                       const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                                       ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                                       ID3D11DeviceContext** context) noexcept;
    static HRESULT WINAPI createDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
                                                   UINT flags, const D3D_FEATURE_LEVEL* featureLevels,
                                                   UINT featureLevelCount, UINT sdkVersion,
                                                   const DXGI_SWAP_CHAIN_DESC* swapChainDesc,
                                                   IDXGISwapChain** swapChain, ID3D11Device** device,
                                                   D3D_FEATURE_LEVEL* featureLevel,
                                                   ID3D11DeviceContext** context) noexcept;
    static HRESULT STDMETHODCALLTYPE present(IDXGISwapChain* swapChain, UINT syncInterval, UINT flags) noexcept;
    static HRESULT STDMETHODCALLTYPE resizeBuffers(IDXGISwapChain* swapChain, UINT bufferCount, UINT width, UINT height,
                                                   DXGI_FORMAT format, UINT swapChainFlags) noexcept;
    static HRESULT STDMETHODCALLTYPE resizeTarget(IDXGISwapChain* swapChain, const DXGI_MODE_DESC* mode) noexcept;

    std::vector<void*> swapChainMethods();
    void onPresent(IDXGISwapChain* swapChain, UINT flags) noexcept;
    void beforeResize() noexcept;
    void checkDeviceLost(HRESULT result) noexcept;
    // The stop check: true when stopped. The call that completes the stop strips the renderer
    // of its back-buffer objects before the game's call goes on.
    bool checkStopped() noexcept;
    // Lets go of the held renderer's objects over the back buffer; made again at its next draw.
    void releaseBackBuffer();
    std::shared_ptr<Rendering::Renderer> heldRendererFor(IDXGISwapChain* swapChain);

    HMODULE dxgiModule;
    HMODULE d3d11Module;
    IDXGISwapChain* currentSwapChain = nullptr;
    HeldRenderer heldRenderer;
    std::unique_ptr<Hook> createDeviceRecord;
    std::unique_ptr<Hook> createDeviceAndSwapChainRecord;
    std::unique_ptr<Hook> presentRecord;
    std::unique_ptr<Hook> resizeBuffersRecord;
    std::unique_ptr<Hook> resizeTargetRecord;
};

} // namespace Overlay
