#pragma once

#include "hudlink/impl/graphic_device_hook/GraphicApiHook.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"

#include <d3d9.h>

#include <memory>

namespace Overlay {

// Hooks IDirect3DDevice9::Present and Reset, whose addresses come from a throw-away device made
// on a hidden window, and keeps one renderer for the device presented last.
class D3D9Hook : public GraphicApiHook, public SingleInstance<D3D9Hook> {
public:
    // module: d3d9.dll, or any module with its two creation exports.
    explicit D3D9Hook(HMODULE module);
    ~D3D9Hook() override;

    std::shared_ptr<Rendering::Renderer> getRenderer() override;
    void resetRenderer() override;
    void dumpDevice() noexcept override;
    HookList getHooks() override;
    HookList getMandatoryHooks() override;
    void requestStop() noexcept override;

private:
    static HRESULT STDMETHODCALLTYPE present(IDirect3DDevice9* device, const RECT* sourceRect, const RECT* destRect,
                                             HWND destWindowOverride, const RGNDATA* dirtyRegion) noexcept;
    static HRESULT STDMETHODCALLTYPE reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) noexcept;

    void onPresent(IDirect3DDevice9* device) noexcept;
    void beforeReset(IDirect3DDevice9* device) noexcept;
    void afterReset(HRESULT result, const D3DPRESENT_PARAMETERS* parameters) noexcept;
    // The stop check: true when stopped. The call that completes the stop strips the renderer
    // of the device's resources before the game's call goes on.
    bool checkStopped() noexcept;

    HMODULE d3d9Module;
    std::unique_ptr<Hook> presentRecord;
    std::unique_ptr<Hook> resetRecord;
    IDirect3DDevice9* currentDevice = nullptr;
    std::shared_ptr<Rendering::RendererD3D9> heldRenderer;
};

} // namespace Overlay
