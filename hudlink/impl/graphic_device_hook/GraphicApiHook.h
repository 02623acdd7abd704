#pragma once

#include "hudlink/impl/graphic_device_hook/GraphicApi.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"

#include <atomic>
#include <cstdint>

namespace Overlay {

// What both API hooks share: the listener, the stop state and the count of frames until the game
// window is reported. Everything but requestStop runs on the render thread, without a lock.
class GraphicApiHook : public GraphicApi {
public:
    // Atomic exchange: a listener may still receive one call that began before.
    void setListener(GraphicDeviceHookListener* listener) noexcept { listener_.exchange(listener); }

protected:
    enum class StopCheck { running, stopped, stoppedNow };

    GraphicDeviceHookListener* listener() const noexcept { return listener_.load(); }

    // 0 -> 1 once; only the request that makes the change logs it.
    void requestStopOnce() noexcept;
    // 1 -> 2 once: the call that gets stoppedNow carries out the stop before it goes on.
    StopCheck checkStop() noexcept;
    // For the work after a forwarded call: a requested stop counts as running until completed.
    bool stopped() const noexcept;

    // Counts one frame before the report (only while a listener is set: frames of the start-up,
    // before anyone listens, must not use up the one report). True on the frame that makes the
    // report; the flag is set for good even when the listener was exchanged meanwhile.
    bool countFrame(GraphicDeviceHookListener* listener) noexcept;
    // Logs the report and hands the window to the listener that counted the frame.
    void reportWindow(GraphicDeviceHookListener& listener, HWND window) noexcept;
    bool windowReported() const noexcept { return windowReported_.load(std::memory_order_relaxed); }

    static constexpr std::uint32_t framesUntilReport = 10;

private:
    static constexpr std::uint32_t stateRunning = 0;
    static constexpr std::uint32_t stateStopRequested = 1;
    static constexpr std::uint32_t stateStopped = 2;

    std::atomic<GraphicDeviceHookListener*> listener_{nullptr};
    std::atomic<std::uint32_t> stopState{stateRunning};
    std::atomic<bool> windowReported_{false};
    std::uint32_t frameCounter = 0;
};

} // namespace Overlay
