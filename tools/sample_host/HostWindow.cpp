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
    : m_id(randomId128())
    , m_mutexId(randomId128())
    , m_mutex(createMutex(m_mutexId))
    , m_block(SharedBlock::CreateOnly{}, idToName(m_id), windowBlockSize)
    , m_layout(reinterpret_cast<WindowBlockLayout*>(m_block.data()))
{
    if (frames == 0 || std::uint64_t{width} * height > 0x10000000) {
        throw std::invalid_argument("no frame buffer, or a picture too large");
    }
    const std::uint32_t capacity = width * height;
    const std::uint32_t frameSize = frameBufferPixelsOffset + capacity * 4;

    const std::lock_guard<NamedMutex> lock(m_mutex);
    for (std::uint32_t index = 0; index < frames; ++index) {
        const Id128 id = randomId128();
        m_frames.push_back(Frame{id, std::make_unique<SharedBlock>(SharedBlock::CreateOnly{}, idToName(id), frameSize)});
        FrameBufferLayout& frame = frameLayout(index);
        writeHeader(frame.header, frameSize, id);
        frame.width = width;
        frame.height = height;
        frame.capacity = capacity;
        frame.changed = 1;
        paintHostPicture(m_frames.back().block->data() + frameBufferPixelsOffset, std::size_t{width} * 4,
            width, height, index);
    }
    writeHeader(m_layout->header, windowBlockSize, m_mutexId);
    if (broken) {
        m_layout->header.magic = ~sharedMagic;
    }
    m_layout->currentFrameBufferId = m_frames.front().id;
    m_layout->placement = placement;
}

void HostWindow::showFrame(std::size_t index)
{
    const Id128 id = frameId(index);
    const std::lock_guard<NamedMutex> lock(m_mutex);
    frameLayout(index).changed = 1;
    m_layout->currentFrameBufferId = id;
}

FrameBufferLayout& HostWindow::frameLayout(std::size_t index) const
{
    return *reinterpret_cast<FrameBufferLayout*>(m_frames.at(index).block->data());
}

} // namespace SampleHost
