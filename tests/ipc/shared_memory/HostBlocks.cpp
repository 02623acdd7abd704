#include "tests/ipc/shared_memory/HostBlocks.h"

namespace Overlay::Ipc::TestHost {
void writeHeader(HostProcess& host, const std::string& mapping, const HeaderFields& fields)
{
    host.writeU32(mapping, 0, fields.size);
    host.writeU32(mapping, 4, fields.version);
    host.writeU32(mapping, 8, fields.magic);
    host.writeBytes(mapping, 16, fields.id.data(), fields.id.size());
}

void createWindow(HostProcess& host, const WindowBlockFields& window)
{
    const std::string name = idToName(window.windowId);
    const std::string mutex = idToName(window.mutexId);
    host.must("mutex " + mutex);
    host.must("map " + name + " " + std::to_string(window.mappingSize));
    host.must("lock " + mutex);
    writeHeader(host, name, HeaderFields{window.sizeField, window.version, window.magic, window.mutexId});
    host.writeBytes(name, 32, window.frameBufferId.data(), window.frameBufferId.size());
    host.writeBytes(name, 48, &window.placement, sizeof(window.placement));
    host.must("unlock " + mutex);
}

void createFrameBuffer(HostProcess& host, const FrameBufferFields& frame, const WindowBlockFields& window)
{
    const std::string name = idToName(frame.id);
    const std::string mutex = idToName(window.mutexId);
    const std::uint64_t needed = frameBufferPixelsOffset + std::uint64_t{frame.capacity} * frameBufferBytesPerPixel;
    const std::uint64_t mappingSize = frame.mappingSize != 0 ? frame.mappingSize : needed;
    host.must("mutex " + mutex);
    host.must("map " + name + " " + std::to_string(mappingSize));
    host.must("lock " + mutex);
    writeHeader(host, name,
                HeaderFields{static_cast<std::uint32_t>(frame.sizeField != 0 ? frame.sizeField : needed), frame.version,
                             frame.magic, frame.id});
    host.writeU32(name, 32, frame.width);
    host.writeU32(name, 36, frame.height);
    host.writeU32(name, 40, frame.capacity);
    host.writeBytes(name, 44, &frame.changed, 1);
    const std::uint64_t pixels =
        mappingSize > frameBufferPixelsOffset ? (mappingSize - frameBufferPixelsOffset) / 4 : 0;
    host.must("fill " + name + " " + std::to_string(frameBufferPixelsOffset) + " " + std::to_string(pixels) + " " +
              std::to_string(frame.firstPixel));
    host.must("unlock " + mutex);
}

FrameBufferFields pageFrame(std::uint32_t width, std::uint32_t height)
{
    FrameBufferFields frame{};
    frame.capacity = pageCapacity;
    frame.width = width;
    frame.height = height;
    return frame;
}

void createBlocks(HostProcess& host, const FrameBufferFields& frame, WindowBlockFields& window)
{
    window.frameBufferId = frame.id;
    createFrameBuffer(host, frame, window);
    createWindow(host, window);
}

void nameFrameBuffer(HostProcess& host, const WindowBlockFields& window, const Id128& frameBufferId)
{
    const std::string mutex = idToName(window.mutexId);
    host.must("lock " + mutex);
    host.writeBytes(idToName(window.windowId), 32, frameBufferId.data(), frameBufferId.size());
    host.must("unlock " + mutex);
}
} // namespace Overlay::Ipc::TestHost
