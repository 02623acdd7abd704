#pragma once

#include "hudlink/impl/graphic_device_hook/GraphicApiHook.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/Hook.h"

#include <cstdint>
#include <memory>

namespace Overlay {

// The one graphics hook of the process: loads the modules of the API that the start-up
// parameters name and builds its hook (1: Direct3D 9; anything else: DXGI with Direct3D 11).
class GraphicDeviceHook : public SingleInstance<GraphicDeviceHook> {
public:
    static constexpr std::uint32_t graphicsApiD3D9 = 1;

    explicit GraphicDeviceHook(std::uint32_t graphicsApi);
    ~GraphicDeviceHook();

    HookList getHooks();
    HookList getMandatoryHooks();
    void setListener(GraphicDeviceHookListener* listener) noexcept;
    void requestStop() noexcept;

private:
    std::unique_ptr<GraphicApiHook> api;
};

} // namespace Overlay
