#pragma once

#include "overlay_common/ipc/FrameBuffer.h"
#include "overlay_common/ipc/Guarded.h"
#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "overlay_common/ipc/SharedBlock.h"
#include "overlay_common/ipc/SharedHeader.h"

#include <cstdint>
#include <memory>

namespace Overlay::Ipc {
// Where the host's picture goes on the game's surface, in client-area pixels.
struct WindowPlacement {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Layout of a window block, written by the host.
struct WindowBlockLayout {
    SharedHeader header; // id: the block's mutex
    Id128 currentFrameBufferId;
    WindowPlacement placement;
};
static_assert(offsetof(WindowBlockLayout, currentFrameBufferId) == 32);
static_assert(offsetof(WindowBlockLayout, placement) == 48);
static_assert(sizeof(WindowBlockLayout) == 64);

// The whole block the host writes, of which the layout is the start; the rest is reserved.
constexpr std::uint32_t windowBlockSize = 8256;
static_assert(sizeof(WindowBlockLayout) <= windowBlockSize);

// A view of one host window block and of the frame buffer it currently names.
class SharedWindow {
public:
    using Guard = Guarded<NamedMutex, SharedWindow*>::Guard;

    // Opens and checks the block named by idToName(windowId), opens its mutex and, under it,
    // the frame buffer it names; throws when any step fails ("FrameBuffer is null" when none).
    explicit SharedWindow(const Id128& windowId);
    ~SharedWindow();
    SharedWindow(const SharedWindow&) = delete;
    SharedWindow& operator=(const SharedWindow&) = delete;

    const Id128& id() const { return id_; }

    // Waits without time-out for the block's mutex; the calls below need it held.
    Guard lock();

    WindowPlacement placement() const;
    Id128 currentFrameBufferId() const;
    // Reopened when the block names another frame buffer; one not created yet keeps the one
    // open before; with none open, std::logic_error "FrameBuffer is null".
    FrameBuffer& frameBuffer();

private:
    Id128 id_;
    std::unique_ptr<SharedBlock> block_;
    std::unique_ptr<FrameBuffer> frameBuffer_;
    std::unique_ptr<Guarded<NamedMutex, SharedWindow*>> guarded_;
    WindowBlockLayout* layout_ = nullptr;
};
} // namespace Overlay::Ipc
