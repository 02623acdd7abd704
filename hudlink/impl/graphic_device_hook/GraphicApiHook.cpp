#include "hudlink/impl/graphic_device_hook/GraphicApiHook.h"

#include "log/Log.h"

namespace Overlay {

void GraphicApiHook::requestStopOnce() noexcept
{
    std::uint32_t expected = stateRunning;
    if (stopState.compare_exchange_strong(expected, stateStopRequested))
        LOG_INFO(L"D3DHook: request stop");
}

GraphicApiHook::StopCheck GraphicApiHook::checkStop() noexcept
{
    std::uint32_t expected = stateStopRequested;
    if (stopState.compare_exchange_strong(expected, stateStopped))
        return StopCheck::stoppedNow;
    return expected == stateStopped ? StopCheck::stopped : StopCheck::running;
}

bool GraphicApiHook::stopped() const noexcept
{
    return stopState.load() == stateStopped;
}

bool GraphicApiHook::countFrame(GraphicDeviceHookListener* listener) noexcept
{
    if (listener == nullptr || windowReported())
        return false;
    if (++frameCounter < framesUntilReport)
        return false;
    return !windowReported_.exchange(true);
}

void GraphicApiHook::reportWindow(GraphicDeviceHookListener& listener, HWND window) noexcept
{
    LOG_INFO(L"Game window found: %1", static_cast<const void*>(window));
    listener.onDeviceWindow(window);
}

} // namespace Overlay
