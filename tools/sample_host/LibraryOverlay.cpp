#include "tools/sample_host/LibraryOverlay.h"

#include "overlay_common/ipc/SharedCursor.h"
#include "overlay_common/ipc/SharedHeader.h"

#include <mutex>

namespace SampleHost {

namespace {

using namespace Overlay::Ipc;

// The library wrote the header before it told us the name; check it before trusting the mutex id.
OverlayBlockLayout* checkedLayout(const SharedBlock& block)
{
    auto* layout = reinterpret_cast<OverlayBlockLayout*>(block.data());
    checkOpenedHeader(&layout->header, block.size());
    checkBlockSize(layout->header, overlayBlockSize, block.size());
    return layout;
}

} // namespace

LibraryOverlay::LibraryOverlay(const std::string& shmemName)
    : block_(SharedBlock::OpenOnly{}, shmemName), layout_(checkedLayout(block_)),
      mutex_(idToName(layout_->header.id), false)
{
}

void LibraryOverlay::nameWindow(const Id128& windowId)
{
    const std::lock_guard<NamedMutex> lock(mutex_);
    layout_->currentWindowId = windowId;
}

void LibraryOverlay::setCursor(std::uint32_t kind)
{
    const std::lock_guard<NamedMutex> lock(mutex_);
    SharedCursor cursor(&layout_->cursorKind, false);
    cursor.setKind(kind);
    cursor.setChanged(true);
}

void LibraryOverlay::holdMutex()
{
    mutex_.lock();
}

} // namespace SampleHost
