#include "tests/hudlink/graphic_device_hook/probe/RecordingListener.h"

#include "hudlink/impl/graphic_device_hook/GraphicApi.h"
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"

#include <exception>
#include <string>

namespace GraphicsHookProbe {

namespace {

const char* kindOf(Overlay::Rendering::Renderer* renderer)
{
    if (dynamic_cast<Overlay::Rendering::RendererD2D*>(renderer) != nullptr)
        return "d2d";
    if (dynamic_cast<Overlay::Rendering::RendererD3D11*>(renderer) != nullptr)
        return "d3d11";
    if (dynamic_cast<Overlay::Rendering::RendererD3D9*>(renderer) != nullptr)
        return "d3d9";
    return "unknown";
}

} // namespace

void RecordingListener::onDeviceWindow(HWND window) noexcept
{
    record.write("device-window hwnd=" + pointerText(window));
}

void RecordingListener::onResize(const Overlay::SizeU& size, bool fullscreen) noexcept
{
    record.write("resize width=" + std::to_string(size.width) + " height=" + std::to_string(size.height) +
                 " fullscreen=" + (fullscreen ? "1" : "0"));
}

void RecordingListener::releaseRenderResources() noexcept
{
    renderer.reset();
    record.write("release-render-resources");
}

void RecordingListener::onPresent(Overlay::GraphicApi& api) noexcept
{
    ++presents;
    record.write("present n=" + std::to_string(presents));
    if (!drawing_)
        return;
    try {
        draw(api);
    } catch (const std::exception& e) {
        record.write(std::string("draw-error what=") + e.what());
    }
}

void RecordingListener::draw(Overlay::GraphicApi& api)
{
    std::shared_ptr<Overlay::Rendering::Renderer> current = api.getRenderer();
    if (current != renderer)
        record.write(std::string("renderer kind=") + kindOf(current.get()) + " id=" + pointerText(current.get()));
    renderer = current;
    renderer->beginDraw();
    renderer->fillRect({0, 0, dimmedSize, dimmedSize}, {0.0f, 0.0f, 0.0f, 0.6f});
    renderer->endDraw();
}

} // namespace GraphicsHookProbe
