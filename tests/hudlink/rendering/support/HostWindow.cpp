#include "tests/hudlink/rendering/support/HostWindow.h"

#include "overlay_common/ipc/FrameBuffer.h"
#include "overlay_common/ipc/SharedHeader.h"
#include "overlay_common/ipc/SharedWindow.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace RenderingTest {

using namespace Overlay::Ipc;

namespace {

void writeU32(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, 4);
}

void writeHeader(std::uint8_t* block, std::uint32_t size, const Id128& id)
{
    writeU32(block, size);
    writeU32(block + 4, sharedVersion);
    writeU32(block + 8, sharedMagic);
    std::memcpy(block + 16, id.data(), id.size());
}

} // namespace

HostMapping::HostMapping(const Id128& id, std::size_t size)
{
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                 idToName(id).c_str());
    if (!mapping)
        throw std::runtime_error("CreateFileMappingA failed");
    view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size));
    if (!view) {
        CloseHandle(mapping);
        throw std::runtime_error("MapViewOfFile failed");
    }
}

HostMapping::~HostMapping()
{
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

struct HostWindow::Lock {
    explicit Lock(HANDLE mutex) : mutex(mutex) { WaitForSingleObject(mutex, INFINITE); }
    ~Lock() { ReleaseMutex(mutex); }
    HANDLE mutex;
};

HostWindow::HostWindow(const Overlay::RectI& placement) : windowId(randomId128()), mutexId(randomId128())
{
    mutex = CreateMutexA(nullptr, FALSE, idToName(mutexId).c_str());
    if (!mutex)
        throw std::runtime_error("CreateMutexA failed");
    block = std::make_unique<HostMapping>(windowId, windowBlockSize);
    Lock lock(mutex);
    writeHeader(block->data(), windowBlockSize, mutexId);
    const std::int32_t where[4] = {placement.left, placement.top, placement.right, placement.bottom};
    std::memcpy(block->data() + 48, where, sizeof where);
}

HostWindow::~HostWindow()
{
    frameBuffers.clear();
    block.reset();
    CloseHandle(mutex);
}

Id128 HostWindow::showPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& picture,
                              bool changed)
{
    const std::uint32_t capacity = width * height;
    const Id128 id = randomId128();
    auto mapping =
        std::make_unique<HostMapping>(id, frameBufferPixelsOffset + std::size_t{capacity} * frameBufferBytesPerPixel);
    Lock lock(mutex);
    std::uint8_t* data = mapping->data();
    writeHeader(data, frameBufferPixelsOffset + capacity * frameBufferBytesPerPixel, id);
    writeU32(data + 32, width);
    writeU32(data + 36, height);
    writeU32(data + 40, capacity);
    data[44] = changed ? 1 : 0;
    std::memcpy(data + frameBufferPixelsOffset, picture.data(), std::size_t{capacity} * frameBufferBytesPerPixel);
    frameBuffers[id] = std::move(mapping);
    std::memcpy(block->data() + 32, id.data(), id.size());
    currentId = id;
    return id;
}

std::uint8_t* HostWindow::current()
{
    return frameBuffers.at(currentId)->data();
}

void HostWindow::rewritePicture(const std::vector<std::uint32_t>& picture, bool changed)
{
    Lock lock(mutex);
    std::uint8_t* data = current();
    std::memcpy(data + frameBufferPixelsOffset, picture.data(), picture.size() * frameBufferBytesPerPixel);
    data[44] = changed ? 1 : 0;
}

void HostWindow::writeSize(std::uint32_t width, std::uint32_t height)
{
    Lock lock(mutex);
    writeU32(current() + 32, width);
    writeU32(current() + 36, height);
}

bool HostWindow::changedFlag()
{
    Lock lock(mutex);
    return current()[44] != 0;
}

std::string HostWindow::mutexName() const
{
    return idToName(mutexId);
}

std::string overlayMutexName(SharedOverlay& overlay)
{
    auto guard = overlay.lock();
    return idToName(overlay.header().id);
}

bool heldByAnotherThread(const std::string& mutexName)
{
    DWORD result = WAIT_FAILED;
    std::thread probe([&] {
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutexName.c_str());
        if (!mutex)
            return;
        result = WaitForSingleObject(mutex, 0);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    probe.join();
    if (result == WAIT_FAILED)
        throw std::runtime_error("cannot wait for mutex " + mutexName);
    return result == WAIT_TIMEOUT;
}

void showWindow(SharedOverlay& overlay, const Id128& windowId)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, overlay.name().c_str());
    if (!mapping)
        throw std::runtime_error("OpenFileMappingA failed");
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (view) {
        auto guard = overlay.lock();
        std::memcpy(static_cast<std::uint8_t*>(view) + 32, windowId.data(), windowId.size());
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    if (!view)
        throw std::runtime_error("MapViewOfFile failed");
}

} // namespace RenderingTest
