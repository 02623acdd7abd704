#pragma once

#include "overlay_common/ipc/Guarded.h"
#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "overlay_common/ipc/SharedBlock.h"
#include "overlay_common/ipc/SharedCursor.h"
#include "overlay_common/ipc/SharedHeader.h"

#include <memory>
#include <string>

namespace Overlay::Ipc {
// Layout of the block the library creates and the host writes into.
struct OverlayBlockLayout {
    SharedHeader header;   // id: the block's mutex
    Id128 currentWindowId; // host window shown; all zero: none
    std::uint32_t cursorKind;
    std::uint8_t cursorChanged;
};
static_assert(offsetof(OverlayBlockLayout, currentWindowId) == 32);
static_assert(offsetof(OverlayBlockLayout, cursorKind) == 48);
static_assert(offsetof(OverlayBlockLayout, cursorChanged) == 52);
static_assert(sizeof(OverlayBlockLayout) == 56);

// The whole block the host expects, of which the layout is the start; the rest is reserved.
constexpr std::uint32_t overlayBlockSize = 49208;
static_assert(sizeof(OverlayBlockLayout) <= overlayBlockSize);

// The overlay block: created with a fresh random name and its own fresh mutex.
class SharedOverlay {
public:
    using Guard = Guarded<NamedMutex, SharedOverlay*>::Guard;

    SharedOverlay();
    SharedOverlay(const SharedOverlay&) = delete;
    SharedOverlay& operator=(const SharedOverlay&) = delete;

    // The mapping's name (32 hex digits), reported to the host.
    const std::string& name() const { return name_; }

    // Waits without time-out for the block's mutex; everything below is used only under it.
    Guard lock();

    const SharedHeader& header() const { return layout_->header; }
    Id128 currentWindowId() const;
    SharedCursor& cursor() { return *cursor_; }

private:
    std::string name_;
    std::unique_ptr<Guarded<NamedMutex, SharedOverlay*>> guarded_;
    std::unique_ptr<SharedBlock> block_;
    OverlayBlockLayout* layout_ = nullptr;
    std::unique_ptr<SharedCursor> cursor_;
};
} // namespace Overlay::Ipc
