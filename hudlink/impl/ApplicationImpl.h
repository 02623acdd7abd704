#pragma once

#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/StartParams.h"
#include "hudlink/impl/WindowHookListener.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"
#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/hook_utils/HookAttacher.h"
#include "overlay_common/ipc/Guarded.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Overlay {

class GraphicDeviceHook;
class Invoker;
class LoadLibraryHook;
class MouseCursorHook;
class OverlayClient;
class WindowHook;

// Runs the overlay inside the game: start-up on the export caller's thread builds and attaches
// the hooks; the reported game window gets the window hook (render thread); the subclassed
// window gets the invoker and the overlay client (window thread), which does the rest.
class ApplicationImpl : public WindowHookListener,
                        public GraphicDeviceHookListener,
                        public std::enable_shared_from_this<ApplicationImpl> {
public:
    struct ClientSnapshot {
        bool stopped = false;
        std::shared_ptr<OverlayClient> client;
    };

    // The attacher is a seam for tests; the hook engine otherwise.
    explicit ApplicationImpl(StartParams params, HookAttacher& attacher = HookAttacher::engine());
    ~ApplicationImpl() override;

    OverlayClientApi::Result run() noexcept;
    void stop() noexcept;

    std::int64_t getId() const { return id_; }
    const StartParams& getParams() const { return params_; }
    WindowHook* getWindowHook() const { return windowHook_.get(); }
    GraphicDeviceHook* getGraphicDeviceHook() const { return graphicDeviceHook_.get(); }
    MouseCursorHook* getMouseCursorHook() const { return cursorHook_.get(); }

    // The stopped flag and the client, copied under the mutex, which is released on return.
    ClientSnapshot clientSnapshot() const;
    bool invoke(std::function<void()> task) noexcept;

    // WindowHookListener: only the subclassing matters here.
    void onHookError() override {}
    void onSubclassed(bool subclassed) override;
    void onShiftTab() override {}
    void onCtrlSpace() override {}
    void onEscape(const MSG&) override {}
    void onWindowMoved() override {}
    void onWindowResized() override {}
    void onWindowDestroyed() override {}
    void onKeyEvent(const Ipc::Stub::KeyEvent&) override {}
    void onMouseMoveEvent(const Ipc::Stub::MouseMoveEvent&) override {}
    void onMouseClickEvent(const Ipc::Stub::MouseClickEvent&) override {}
    void onMouseWheelEvent(const Ipc::Stub::MouseWheelEvent&) override {}

    // GraphicDeviceHookListener: only the report of the game window matters here.
    void onDeviceWindow(HWND window) noexcept override;
    void onResize(const SizeU&, bool) noexcept override {}
    void releaseRenderResources() noexcept override {}
    void onPresent(GraphicApi&) noexcept override {}

private:
    struct State {
        bool stopped = false;
        std::shared_ptr<OverlayClient> client;
    };

    void initLog() noexcept;
    void startUp();
    void checkBlacklist();
    void failInit(const std::string& message) noexcept;
    void startClient() noexcept;
    bool isStopped() const;
    HookList allHooks() const;
    HookList mandatoryHooks() const;

    StartParams params_;
    HookAttacher& attacher_;
    std::int64_t id_;
    std::shared_ptr<Invoker> invoker_;
    std::unique_ptr<WindowHook> windowHook_;
    std::unique_ptr<LoadLibraryHook> loadLibraryHook_;
    std::unique_ptr<MouseCursorHook> cursorHook_;
    std::unique_ptr<GraphicDeviceHook> graphicDeviceHook_;
    GuardedRecursive<State> state_;
    // Set by the start-up thread before the graphics hook has a listener; read on the window thread.
    std::atomic<bool> hooksAttached_{false};
    bool started_ = false;
    OverlayClientApi::Result result_ = OverlayClientApi::Result::Success;
};

} // namespace Overlay
