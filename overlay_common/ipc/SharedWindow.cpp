#include "overlay_common/ipc/SharedWindow.h"

#include <boost/interprocess/errors.hpp>
#include <boost/interprocess/exceptions.hpp>

#include <stdexcept>

namespace Overlay::Ipc {
SharedWindow::SharedWindow(const Id128& windowId) : id_(windowId)
{
    block_ = std::make_unique<SharedBlock>(SharedBlock::OpenOnly{}, idToName(id_));
    const auto* header = reinterpret_cast<const SharedHeader*>(block_->data());
    checkOpenedHeader(header, block_->size());
    checkBlockSize(*header, windowBlockSize, block_->size());
    layout_ = reinterpret_cast<WindowBlockLayout*>(block_->data());

    const Id128 mutexId = layout_->header.id;
    guarded_ = std::make_unique<Guarded<NamedMutex, SharedWindow*>>(NamedMutex(idToName(mutexId), false), this);

    auto guard = lock();
    frameBuffer();
}

// Out of line, where FrameBuffer is complete; members go in reverse order, mutex first.
SharedWindow::~SharedWindow() = default;

SharedWindow::Guard SharedWindow::lock()
{
    return guarded_->lock();
}

WindowPlacement SharedWindow::placement() const
{
    const WindowPlacement& placement = layout_->placement;
    return WindowPlacement{loadShared(placement.left), loadShared(placement.top), loadShared(placement.right),
                           loadShared(placement.bottom)};
}

Id128 SharedWindow::currentFrameBufferId() const
{
    return layout_->currentFrameBufferId;
}

FrameBuffer& SharedWindow::frameBuffer()
{
    const Id128 wanted = currentFrameBufferId();
    if (frameBuffer_ && frameBuffer_->id() == wanted) {
        return *frameBuffer_;
    }
    try {
        auto opened = std::make_unique<FrameBuffer>(wanted);
        frameBuffer_ = std::move(opened);
    } catch (const boost::interprocess::interprocess_exception& e) {
        // The host may name a new frame buffer before creating it: keep drawing the old one.
        if (e.get_error_code() != boost::interprocess::not_found_error) {
            throw;
        }
    }
    if (!frameBuffer_) {
        throw std::logic_error("FrameBuffer is null");
    }
    return *frameBuffer_;
}
} // namespace Overlay::Ipc
