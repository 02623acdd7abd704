#include "tools/sample_host/HostWindow.h"

#include "overlay_common/ipc/FrameBuffer.h"
#include "overlay_common/ipc/SharedHeader.h"
#include "tools/sample_host/HostPicture.h"

#include <mutex>
#include <stdexcept>

namespace SampleHost {

namespace {

using namespace Overlay::Ipc;

NamedMutex createMutex(const Id128& id)
{
    bool existed = false;
    NamedMutex mutex(idToName(id), false, &existed, nullptr, false);
    if (existed) {
        throw std::runtime_error("the window's mutex name is taken");
    }
    return mutex;
}

void writeHeader(SharedHeader& header, std::uint32_t size, const Id128& id)
{
    header.size = size;
    header.version = sharedVersion;
    header.magic = sharedMagic;
    header.id = id;
}

} // namespace

HostWindow::HostWindow(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                       const WindowPlacement& placement, bool broken)
    : id_(randomId128()), mutexId_(randomId128()), mutex_(createMutex(mutexId_)),
      block_(SharedBlock::CreateOnly{}, idToName(id_), windowBlockSize),
      layout_(reinterpret_cast<WindowBlockLayout*>(block_.data()))
{
    if (frames == 0 || std::uint64_t{width} * height > 0x10000000) {
        throw std::invalid_argument("no frame buffer, or a picture too large");
    }
    const std::uint32_t capacity = width * height;
    const std::uint32_t frameSize = frameBufferPixelsOffset + capacity * 4;

    const std::lock_guard<NamedMutex> lock(mutex_);
    for (std::uint32_t index = 0; index < frames; ++index) {
        const Id128 id = randomId128();
        frames_.push_back(Frame{id, std::make_unique<SharedBlock>(SharedBlock::CreateOnly{}, idToName(id), frameSize)});
        FrameBufferLayout& frame = frameLayout(index);
        writeHeader(frame.header, frameSize, id);
        frame.width = width;
        frame.height = height;
        frame.capacity = capacity;
        frame.changed = 1;
        paintHostPicture(frames_.back().block->data() + frameBufferPixelsOffset, std::size_t{width} * 4, width, height,
                         index);
    }
    writeHeader(layout_->header, windowBlockSize, mutexId_);
    if (broken) {
        layout_->header.magic = ~sharedMagic;
    }
    layout_->currentFrameBufferId = frames_.front().id;
    layout_->placement = placement;
}

void HostWindow::showFrame(std::size_t index)
{
    const Id128 id = frameId(index);
    const std::lock_guard<NamedMutex> lock(mutex_);
    frameLayout(index).changed = 1;
    layout_->currentFrameBufferId = id;
}

FrameBufferLayout& HostWindow::frameLayout(std::size_t index) const
{
    return *reinterpret_cast<FrameBufferLayout*>(frames_.at(index).block->data());
}

} // namespace SampleHost
