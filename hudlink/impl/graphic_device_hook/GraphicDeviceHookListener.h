#pragma once

#include "hudlink/impl/SizeU.h"

#include <windows.h>

namespace Overlay {

class GraphicApi;

// Callbacks of the graphics hook, made on the thread of the hooked call; none may throw.
class GraphicDeviceHookListener {
public:
    virtual ~GraphicDeviceHookListener() = default;

    // Once, on the frame that completes the count of ten.
    virtual void onDeviceWindow(HWND window) noexcept = 0;
    // Direct3D 9 only: after every successful Reset with presentation parameters.
    virtual void onResize(const SizeU& size, bool fullscreen) noexcept = 0;
    // DXGI only: after Present or ResizeBuffers reported a removed or reset device.
    virtual void releaseRenderResources() noexcept = 0;
    // Every presented frame after the report, before the game's own present runs.
    virtual void onPresent(GraphicApi& api) noexcept = 0;
};

} // namespace Overlay
