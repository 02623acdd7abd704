#pragma once

#include "overlay_common/ipc/FrameBuffer.h"
#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/SharedHeader.h"
#include "overlay_common/ipc/SharedWindow.h"
#include "tests/ipc/test_host/HostProcess.h"

#include <cstdint>
#include <string>

namespace Overlay::Ipc::TestHost {
// 0x8040 + 1008 × 4 = 36,864 bytes: nine whole pages, so the mapping ends on a page boundary.
constexpr std::uint32_t pageCapacity = 1008;

struct HeaderFields {
    std::uint32_t size;
    std::uint32_t version = sharedVersion;
    std::uint32_t magic = sharedMagic;
    Id128 id{};
};

// The ids, placement, mapping size and header fields of a window block, as the host makes it:
// its mapping, its mutex, then the fields under the mutex.
struct WindowBlockFields {
    Id128 windowId = randomId128();
    Id128 mutexId = randomId128();
    Id128 frameBufferId{};
    WindowPlacement placement{10, 20, 110, 70};
    std::uint64_t mappingSize = windowBlockSize;
    std::uint32_t sizeField = windowBlockSize;
    std::uint32_t version = sharedVersion;
    std::uint32_t magic = sharedMagic;
};

// The id, picture, mapping size and header fields of a frame-buffer block; pixel i holds
// firstPixel + i. Written under the window's mutex.
struct FrameBufferFields {
    Id128 id = randomId128();
    std::uint32_t capacity = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t mappingSize = 0; // 0: exactly what the capacity needs
    std::uint64_t sizeField = 0;   // 0: what the capacity needs (truncated to 32 bits)
    std::uint32_t version = sharedVersion;
    std::uint32_t magic = sharedMagic;
    std::uint32_t firstPixel = 0x01000000;
    std::uint8_t changed = 1;
};

void writeHeader(HostProcess& host, const std::string& mapping, const HeaderFields& fields);
void createWindow(HostProcess& host, const WindowBlockFields& window);
void createFrameBuffer(HostProcess& host, const FrameBufferFields& frame, const WindowBlockFields& window);
// A frame buffer of pageCapacity pixels holding a width × height picture.
FrameBufferFields pageFrame(std::uint32_t width, std::uint32_t height);
// Names the frame buffer in the window, then creates the frame buffer and the window.
void createBlocks(HostProcess& host, const FrameBufferFields& frame, WindowBlockFields& window);
// Points the window at another frame buffer, under its mutex.
void nameFrameBuffer(HostProcess& host, const WindowBlockFields& window, const Id128& frameBufferId);
} // namespace Overlay::Ipc::TestHost
