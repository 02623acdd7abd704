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
    : m_block(SharedBlock::OpenOnly{}, shmemName)
    , m_layout(checkedLayout(m_block))
    , m_mutex(idToName(m_layout->header.id), false)
{
}

void LibraryOverlay::nameWindow(const Id128& windowId)
{
    const std::lock_guard<NamedMutex> lock(m_mutex);
    m_layout->currentWindowId = windowId;
}

void LibraryOverlay::setCursor(std::uint32_t kind)
{
    const std::lock_guard<NamedMutex> lock(m_mutex);
    SharedCursor cursor(&m_layout->cursorKind, false);
    cursor.setKind(kind);
    cursor.setChanged(true);
}

void LibraryOverlay::holdMutex()
{
    m_mutex.lock();
}

} // namespace SampleHost
