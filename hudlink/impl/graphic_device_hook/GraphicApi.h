#pragma once

#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/rendering/Renderer.h"

#include <memory>

namespace Overlay {

// The graphics hook as the overlay client sees it.
class GraphicApi {
public:
    virtual ~GraphicApi() = default;

    // The renderer of the game's current device or swap chain, made when needed; throws
    // std::logic_error while the hook has seen none.
    virtual std::shared_ptr<Rendering::Renderer> getRenderer() = 0;
    virtual void resetRenderer() = 0;
    // Describes the current device in the log.
    virtual void dumpDevice() noexcept = 0;
    virtual HookList getHooks() = 0;
    // The hooks that must attach for start-up to succeed.
    virtual HookList getMandatoryHooks() = 0;
    // The stop completes at the hook's next call on the render thread.
    virtual void requestStop() noexcept = 0;
};

} // namespace Overlay
