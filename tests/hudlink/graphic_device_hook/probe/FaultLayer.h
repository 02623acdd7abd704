#pragma once

#include "hudlink/impl/hook_utils/Hook.h"
#include "tests/hudlink/graphic_device_hook/probe/ProbeRecord.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace GraphicsHookProbe {

// Failures this machine never produces (a lost device, Direct2D refused), made by patching the
// real functions before the graphics hook attaches: the hook's trampoline then reaches the fault,
// which returns the armed code instead of calling the real function.
class FaultLayer {
public:
    // d3d9: Present and Reset of Direct3D 9 devices and the presentation parameters of their swap
    // chains; else Present, ResizeBuffers and GetDesc of DXGI swap chains, and the two Direct3D 11 creation
    // functions, which record the flags that reach them. Both: D2D1CreateFactory.
    FaultLayer(bool d3d9, ProbeRecord& record);
    ~FaultLayer();
    FaultLayer(const FaultLayer&) = delete;
    FaultLayer& operator=(const FaultLayer&) = delete;

    // function: "present", "resize-buffers", "get-desc", "reset" or "d2d": the next count calls fail with code;
    // "device-window": the next count reads of presentation parameters give no device window.
    static void arm(const std::string& function, HRESULT code, unsigned count);

private:
    std::vector<std::unique_ptr<Overlay::Hook>> hooks;
};

} // namespace GraphicsHookProbe
