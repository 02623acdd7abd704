#include "hudlink/impl/rendering/RenderWindow.h"

#include "log/Log.h"

#include <cstdint>
#include <utility>

namespace Overlay::Rendering {

RenderWindow::RenderWindow(std::shared_ptr<Renderer> renderer, const Overlay::Ipc::Id128& windowId)
    : RenderObject(std::move(renderer)), window(windowId)
{
    bitmap = createBitmapForFrame();
    forceCopy = true;
    LOG_INFO(L"Create RenderWindow: %0", static_cast<const void*>(this));
}

RenderWindow::~RenderWindow()
{
    LOG_INFO(L"Destroy RenderWindow: %0", static_cast<const void*>(this));
    bitmap.reset();
}

void RenderWindow::createResources()
{
    forceCopy = true;
    bitmap.reset();
    bitmap = createBitmapForFrame();
}

void RenderWindow::releaseResources()
{
    bitmap.reset();
}

std::shared_ptr<Bitmap> RenderWindow::createBitmapForFrame()
{
    Overlay::SizeU size;
    {
        auto guard = window.lock();
        const Overlay::Ipc::FrameView frame = window.frameBuffer().view();
        size = {frame.width, frame.height};
    }
    return recreateBitmap(size);
}

std::shared_ptr<Bitmap> RenderWindow::recreateBitmap(const Overlay::SizeU& size)
{
    if (!renderer || size.width == 0 || size.height == 0)
        return {};
    return renderer->createBitmap(size);
}

void RenderWindow::onDraw()
{
    if (!renderer)
        return;

    Overlay::RectI placement;
    {
        auto guard = window.lock();
        const Overlay::Ipc::WindowPlacement where = window.placement();
        placement = {where.left, where.top, where.right, where.bottom};
        Overlay::Ipc::FrameBuffer& frameBuffer = window.frameBuffer();
        // One checked read of the header: the host may change it at any time, and only the
        // size checked against the mapping is used for the copy.
        const Overlay::Ipc::FrameView frame = frameBuffer.view();
        const Overlay::SizeU size{frame.width, frame.height};

        if (!bitmap || bitmap->getSize() != size) {
            forceCopy = true;
            bitmap.reset();
            bitmap = recreateBitmap(size);
            if (!bitmap)
                return; // an empty picture: the frame shows the dimming only
        }
        if (frameBuffer.isChanged() || forceCopy) {
            bitmap->copyFromMemory(frame.pixels, static_cast<std::uint32_t>(frame.stride), nullptr);
            frameBuffer.resetChanged();
            forceCopy = false;
        }
    }
    renderer->drawBitmap(*bitmap, placement);
}

} // namespace Overlay::Rendering
