#pragma once
// The host's view of the overlay block that the library created and named in its registration:
// which host window to draw, and which cursor to show.

#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "overlay_common/ipc/SharedBlock.h"
#include "overlay_common/ipc/SharedOverlay.h"

#include <cstdint>
#include <string>

namespace SampleHost {

class LibraryOverlay {
public:
    // Opens and checks the block `ClientInfo.shmemName` names, and the mutex its header names.
    explicit LibraryOverlay(const std::string& shmemName);
    LibraryOverlay(const LibraryOverlay&) = delete;
    LibraryOverlay& operator=(const LibraryOverlay&) = delete;

    // Each under the block's mutex, as the library reads them.
    void nameWindow(const Overlay::Ipc::Id128& windowId);
    // Kinds 0 to 6 and 8 to 14 are system cursors, 7 hides the cursor.
    void setCursor(std::uint32_t kind);
    // Takes the mutex and never gives it back: it is abandoned when the calling thread ends.
    void holdMutex();

private:
    Overlay::Ipc::SharedBlock block_;
    Overlay::Ipc::OverlayBlockLayout* layout_;
    Overlay::Ipc::NamedMutex mutex_;
};

} // namespace SampleHost
