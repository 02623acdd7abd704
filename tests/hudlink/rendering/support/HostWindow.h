#pragma once

#include "hudlink/impl/RectI.h"

#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/SharedOverlay.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RenderingTest {

// One named mapping of the test's own, as the host creates it.
class HostMapping {
public:
    HostMapping(const Overlay::Ipc::Id128& id, std::size_t size);
    ~HostMapping();
    HostMapping(const HostMapping&) = delete;
    HostMapping& operator=(const HostMapping&) = delete;

    std::uint8_t* data() const { return view; }

private:
    HANDLE mapping = nullptr;
    std::uint8_t* view = nullptr;
};

// The host's side of one window, in this process: its window block and mutex, and the frame
// buffers it has made. Every write takes the window's mutex, as the host does.
class HostWindow {
public:
    explicit HostWindow(const Overlay::RectI& placement);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    const Overlay::Ipc::Id128& id() const { return windowId; }

    // A new frame buffer holding the picture (0xAARRGGBB per pixel), named as the current one.
    Overlay::Ipc::Id128 showPicture(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint32_t>& picture, bool changed = true);
    // Rewrites the current frame buffer's pixels; the changed flag as given.
    void rewritePicture(const std::vector<std::uint32_t>& picture, bool changed);
    // Overwrites the current frame buffer's width and height fields only.
    void writeSize(std::uint32_t width, std::uint32_t height);
    bool changedFlag();
    // The name of the window block's mutex.
    std::string mutexName() const;

private:
    struct Lock;
    std::uint8_t* current();

    Overlay::Ipc::Id128 windowId;
    Overlay::Ipc::Id128 mutexId;
    HANDLE mutex = nullptr;
    std::unique_ptr<HostMapping> block;
    std::map<Overlay::Ipc::Id128, std::unique_ptr<HostMapping>> frameBuffers;
    Overlay::Ipc::Id128 currentId{};
};

// Writes the id of the shown host window into the overlay block, under its mutex.
void showWindow(Overlay::Ipc::SharedOverlay& overlay, const Overlay::Ipc::Id128& windowId);
// The name of the overlay block's mutex.
std::string overlayMutexName(Overlay::Ipc::SharedOverlay& overlay);

// Whether some thread other than the caller holds the named mutex: asked from a thread of its own.
bool heldByAnotherThread(const std::string& mutexName);

} // namespace RenderingTest
