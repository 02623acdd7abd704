#pragma once

#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/StartParams.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/HookAttacher.h"

#include <hudlink/hudlink.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace Overlay {

class ApplicationImpl;
class GraphicDeviceHook;
class MouseCursorHook;
class WindowHook;

// The one overlay of the process, as the exports and the overlay client reach it. Made by the
// first start-up and kept until the process ends.
class Application : public SingleInstance<Application> {
public:
    // The attacher is a seam for tests; the hook engine otherwise.
    explicit Application(const StartParams& params, HookAttacher& attacher = HookAttacher::engine());
    ~Application();

    // Start-up; later calls return the first call's result.
    OverlayClientApi::Result run() noexcept;
    std::int64_t getId() const;
    const StartParams& getParams() const;
    WindowHook* getWindowHook() const;
    GraphicDeviceHook* getGraphicDeviceHook() const;
    MouseCursorHook* getMouseCursorHook() const;

    // 13 once stopped, 7 before the overlay client exists, else the client's answer.
    OverlayClientApi::Result getState() noexcept;
    OverlayClientApi::Result prepareOverlay() noexcept;
    OverlayClientApi::Result hideOverlay() noexcept;
    OverlayClientApi::Result showTestOverlay(const TestParams* params) noexcept;

    // Runs the task on the game window's thread (see Invoker::invoke).
    bool invoke(std::function<void()> task) noexcept;

private:
    std::shared_ptr<ApplicationImpl> impl_;
};

} // namespace Overlay
