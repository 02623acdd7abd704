#include "overlay_common/ipc/FrameBuffer.h"

#include <stdexcept>

namespace Overlay::Ipc {
namespace {
std::uint64_t blockSizeFor(std::uint32_t capacity)
{
    return frameBufferPixelsOffset + std::uint64_t{capacity} * frameBufferBytesPerPixel;
}
} // namespace

FrameBuffer::FrameBuffer(const Id128& id)
    : block_(SharedBlock::OpenOnly{}, idToName(id)), layout_(reinterpret_cast<FrameBufferLayout*>(block_.data()))
{
    checkOpenedHeader(reinterpret_cast<const SharedHeader*>(block_.data()), block_.size());
    if (block_.size() < sizeof(FrameBufferLayout)) {
        throw std::runtime_error("Wrong data size");
    }
    checkBlockSize(layout_->header, blockSizeFor(loadShared(layout_->capacity)), block_.size());
}

Id128 FrameBuffer::id() const
{
    return layout_->header.id;
}

FrameView FrameBuffer::view() const
{
    // The host may have rewritten the header since opening: read each field once, check in
    // 64 bits against the bytes really mapped, and use only the values checked.
    const std::uint32_t width = loadShared(layout_->width);
    const std::uint32_t height = loadShared(layout_->height);
    const std::uint32_t capacity = loadShared(layout_->capacity);
    if (blockSizeFor(capacity) > block_.size()) {
        throw std::runtime_error("FrameBuffer capacity exceeds its mapping");
    }
    if (std::uint64_t{width} * height > capacity) {
        throw std::runtime_error("FrameBuffer picture exceeds its capacity");
    }
    const bool empty = width == 0 || height == 0;
    return FrameView{width, height, std::size_t{width} * frameBufferBytesPerPixel,
                     empty ? nullptr : block_.data() + frameBufferPixelsOffset};
}

FrameSize FrameBuffer::size() const
{
    const FrameView frame = view();
    return FrameSize{frame.width, frame.height};
}

std::size_t FrameBuffer::stride() const
{
    return view().stride;
}

const std::uint8_t* FrameBuffer::pixel(std::uint32_t x, std::uint32_t y) const
{
    const FrameView frame = view();
    if (x >= frame.width || y >= frame.height) {
        throw std::out_of_range("Pixel outside the FrameBuffer picture");
    }
    return frame.pixels + (std::uint64_t{y} * frame.width + x) * frameBufferBytesPerPixel;
}

bool FrameBuffer::isChanged() const
{
    return loadShared(layout_->changed) != 0;
}

void FrameBuffer::resetChanged()
{
    layout_->changed = 0;
}
} // namespace Overlay::Ipc
