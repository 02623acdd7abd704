#pragma once

#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/RectI.h"
#include "hudlink/impl/SizeU.h"
#include "hudlink/impl/WindowHookListener.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"
#include "hudlink/impl/rendering/RenderOverlay.h"
#include "overlay_common/ipc/Guarded.h"
#include "overlay_common/ipc/ServerListener.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "overlay_common/ipc/stub/Overlay_types.h"

#include <hudlink/hudlink.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Overlay {

namespace Ipc {
class HostConnection;
class Server;
class SharedOverlay;
} // namespace Ipc

class GraphicDeviceHook;
class MouseCursorHook;
class WindowHook;

// The library's link with the host: serves the library's pipe, holds the connection to the
// host's, shows and hides the overlay on the window thread, draws it on the render thread and
// forwards the captured input. Made by the application on the window thread, kept for good.
class OverlayClient : public GraphicDeviceHookListener,
                      public WindowHookListener,
                      public Ipc::Stub::OverlayClientIf,
                      public Ipc::ServerListener,
                      public std::enable_shared_from_this<OverlayClient> {
public:
    // Stop codes the host receives.
    static constexpr std::int32_t stopWindowDestroyed = 0;
    static constexpr std::int32_t stopError = 1;

    // A running client of the application's hooks; throws when it cannot start.
    static std::shared_ptr<OverlayClient> create();
    ~OverlayClient() override;
    OverlayClient(const OverlayClient&) = delete;
    OverlayClient& operator=(const OverlayClient&) = delete;

    // Requests from the exports and the hotkeys.
    OverlayClientApi::Result getState() noexcept;
    OverlayClientApi::Result prepare() noexcept;
    OverlayClientApi::Result requestShowOverlay(const TestParams* params) noexcept;
    OverlayClientApi::Result requestHideOverlay() noexcept;

    // Runs the task on the window thread unless the client has stopped by then.
    bool invoke(std::function<void()> task) noexcept;
    void destroyServer() noexcept;

    // Window thread.
    bool showOverlayImpl() noexcept;
    // Any thread: the hide itself runs on the window thread.
    void hideOverlayImpl() noexcept;
    void stop(std::int32_t code) noexcept;

    // The library service, on the serve task: the work goes to the window thread.
    bool showOverlay() override;
    bool hideOverlay() override;
    bool ping() override { return true; }
    void onClientConnected() override;
    void onClientDisconnected() override;

    // GraphicDeviceHookListener, render thread.
    void onDeviceWindow(HWND) noexcept override {}
    void onResize(const SizeU& size, bool fullscreen) noexcept override;
    void releaseRenderResources() noexcept override;
    void onPresent(GraphicApi& api) noexcept override;

    // WindowHookListener, window thread.
    void onHookError() override;
    void onSubclassed(bool) override {}
    void onShiftTab() override;
    void onCtrlSpace() override;
    void onEscape(const MSG& message) override;
    void onWindowMoved() override;
    void onWindowResized() override;
    void onWindowDestroyed() override;
    void onKeyEvent(const Ipc::Stub::KeyEvent& event) override;
    void onMouseMoveEvent(const Ipc::Stub::MouseMoveEvent& event) override;
    void onMouseClickEvent(const Ipc::Stub::MouseClickEvent& event) override;
    void onMouseWheelEvent(const Ipc::Stub::MouseWheelEvent& event) override;

private:
    struct State {
        bool stopped = false;
        RectI surfaceBounds;
        std::unique_ptr<Ipc::HostConnection> host;
    };

    OverlayClient();

    void startServer();
    void stopServer() noexcept;
    Ipc::Stub::ClientInfo clientInfo(const State& state) const;
    // Window thread.
    void hideNow() noexcept;
    void toggle() noexcept;
    void notifyVisibility(bool shown) noexcept;
    void updateCursor() noexcept;
    template <class Method, class Event>
    void sendInput(const char* label, Method method, const Event& event) noexcept;
    // Render thread.
    void drawFrame(GraphicApi& api) noexcept;
    void onDrawError(GraphicApi& api, const char* error) noexcept;
    void checkCursor();
    void releaseRender() noexcept;
    void resetHookRenderer() noexcept;
    void finishGraphicsStop() noexcept;
    // Surface bounds.
    void updateSurfaceBounds();
    void refreshSurfaceBounds() noexcept;
    void updateSurfaceBoundsForSize(const SizeU& size) noexcept;
    void onSurfaceBoundsChanged(const RectI& bounds);

    std::string pipeName_;
    std::int64_t applicationId_;
    WindowHook* windowHook_;
    GraphicDeviceHook* graphicDeviceHook_;
    MouseCursorHook* cursorHook_;
    std::shared_ptr<Ipc::SharedOverlay> sharedOverlay_;
    std::unique_ptr<Ipc::Server> server_;
    GuardedRecursive<State> state_;
    Rendering::RenderOverlay renderOverlay_;
    std::atomic<bool> cursorUpdatePending_{false};
    std::atomic<bool> visible_{false};
    // Render thread only.
    bool shownNotified_ = false;
    bool renderReleased_ = true;
    // The hook that presented last, for letting go of its renderer outside a frame.
    GraphicApi* graphicApi_ = nullptr;
    std::atomic<DWORD> renderThreadId_{0};
    // Set by the stop: the render thread lets go of what the draw objects hold on the game's
    // device and then stops the graphics hook, so the game is never left holding our references.
    std::atomic<bool> graphicsStopPending_{false};
};

} // namespace Overlay
