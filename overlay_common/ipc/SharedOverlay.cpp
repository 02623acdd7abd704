#include "overlay_common/ipc/SharedOverlay.h"

#include <stdexcept>

namespace Overlay::Ipc {
SharedOverlay::SharedOverlay()
{
    name_ = idToName(randomId128());
    const Id128 mutexId = randomId128();

    bool alreadyExisted = false;
    NamedMutex mutex(idToName(mutexId), false, &alreadyExisted, nullptr, false);
    if (alreadyExisted) {
        // Somebody else holds this name: it is not our block's mutex.
        throw std::runtime_error("Mutex already exists.");
    }
    guarded_ = std::make_unique<Guarded<NamedMutex, SharedOverlay*>>(std::move(mutex), this);

    block_ = std::make_unique<SharedBlock>(SharedBlock::CreateOnly{}, name_, overlayBlockSize);
    if (block_->size() < sizeof(OverlayBlockLayout)) {
        throw std::runtime_error("Wrong data size");
    }
    layout_ = reinterpret_cast<OverlayBlockLayout*>(block_->data());

    // Nobody knows the name yet, so these writes need no lock.
    layout_->header.size = overlayBlockSize;
    layout_->header.version = sharedVersion;
    layout_->header.magic = sharedMagic;
    cursor_ = std::make_unique<SharedCursor>(&layout_->cursorKind, true);
    layout_->header.id = mutexId;
}

SharedOverlay::Guard SharedOverlay::lock()
{
    return guarded_->lock();
}

Id128 SharedOverlay::currentWindowId() const
{
    return layout_->currentWindowId;
}
} // namespace Overlay::Ipc
