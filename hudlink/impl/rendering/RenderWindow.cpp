#include "hudlink/impl/rendering/RenderWindow.h"

#include "log/Log.h"

#include <cstdint>
#include <utility>

namespace Overlay::Rendering {

RenderWindow::RenderWindow(std::shared_ptr<Renderer> renderer, const Overlay::Ipc::Id128& windowId)
    : RenderObject(std::move(renderer)), window_(windowId)
{
    bitmap_ = createBitmapForFrame();
    forceCopy_ = true;
    LOG_INFO(L"Create RenderWindow: %0", static_cast<const void*>(this));
}

RenderWindow::~RenderWindow()
{
    LOG_INFO(L"Destroy RenderWindow: %0", static_cast<const void*>(this));
    bitmap_.reset();
}

void RenderWindow::createResources()
{
    forceCopy_ = true;
    bitmap_.reset();
    bitmap_ = createBitmapForFrame();
}

void RenderWindow::releaseResources()
{
    bitmap_.reset();
}

std::shared_ptr<Bitmap> RenderWindow::createBitmapForFrame()
{
    Overlay::SizeU size;
    {
        auto guard = window_.lock();
        const Overlay::Ipc::FrameView frame = window_.frameBuffer().view();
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
        auto guard = window_.lock();
        const Overlay::Ipc::WindowPlacement where = window_.placement();
        placement = {where.left, where.top, where.right, where.bottom};
        Overlay::Ipc::FrameBuffer& frameBuffer = window_.frameBuffer();
        // One checked read of the header: the host may change it at any time, and only the
        // size checked against the mapping is used for the copy.
        const Overlay::Ipc::FrameView frame = frameBuffer.view();
        const Overlay::SizeU size{frame.width, frame.height};

        if (!bitmap_ || bitmap_->getSize() != size) {
            forceCopy_ = true;
            bitmap_.reset();
            bitmap_ = recreateBitmap(size);
            if (!bitmap_)
                return; // an empty picture: the frame shows the dimming only
        }
        if (frameBuffer.isChanged() || forceCopy_) {
            bitmap_->copyFromMemory(frame.pixels, static_cast<std::uint32_t>(frame.stride), nullptr);
            frameBuffer.resetChanged();
            forceCopy_ = false;
        }
    }
    renderer->drawBitmap(*bitmap_, placement);
}

} // namespace Overlay::Rendering
