#pragma once
// The host's side of one overlay window: the window block with its named mutex, and one
// frame-buffer block per picture, each painted with the sample picture of its index.

#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "overlay_common/ipc/SharedBlock.h"
#include "overlay_common/ipc/SharedWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SampleHost {

class HostWindow {
public:
    // Creates `frames` frame buffers of width × height pixels and the window block naming the
    // first; the library draws the picture at `placement` in the game's client area. A broken
    // window has a wrong magic number in its header, which the library refuses.
    HostWindow(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
               const Overlay::Ipc::WindowPlacement& placement, bool broken);
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The id the overlay block names this window by.
    const Overlay::Ipc::Id128& id() const noexcept { return id_; }
    std::size_t frameCount() const noexcept { return frames_.size(); }
    const Overlay::Ipc::Id128& frameId(std::size_t index) const { return frames_.at(index).id; }

    // Names frame buffer `index` in the window block and marks its picture as not yet copied,
    // under the window's mutex, as the library reads them.
    void showFrame(std::size_t index);

private:
    struct Frame {
        Overlay::Ipc::Id128 id;
        std::unique_ptr<Overlay::Ipc::SharedBlock> block;
    };

    Overlay::Ipc::FrameBufferLayout& frameLayout(std::size_t index) const;

    Overlay::Ipc::Id128 id_;
    Overlay::Ipc::Id128 mutexId_;
    Overlay::Ipc::NamedMutex mutex_;
    Overlay::Ipc::SharedBlock block_;
    Overlay::Ipc::WindowBlockLayout* layout_;
    std::vector<Frame> frames_;
};

} // namespace SampleHost
