#pragma once

#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"
#include "hudlink/impl/rendering/Renderer.h"
#include "tests/hudlink/graphic_device_hook/probe/ProbeRecord.h"

#include <atomic>
#include <memory>

namespace GraphicsHookProbe {

// Writes every callback into the record. While drawing, each frame dims a corner of the game's
// frame and keeps the renderer, as the overlay's draw objects do; a change of renderer is recorded.
class RecordingListener : public Overlay::GraphicDeviceHookListener {
public:
    explicit RecordingListener(ProbeRecord& record) : record(record) {}

    void onDeviceWindow(HWND window) noexcept override;
    void onResize(const Overlay::SizeU& size, bool fullscreen) noexcept override;
    void releaseRenderResources() noexcept override;
    void onPresent(Overlay::GraphicApi& api) noexcept override;

    void setDrawing(bool drawing) { drawing_ = drawing; }

    // Black at 60 % over this square from the top left corner.
    static constexpr int dimmedSize = 32;

private:
    void draw(Overlay::GraphicApi& api);

    ProbeRecord& record;
    std::atomic<bool> drawing_{false};
    unsigned presents = 0;
    std::shared_ptr<Overlay::Rendering::Renderer> renderer;
};

} // namespace GraphicsHookProbe
