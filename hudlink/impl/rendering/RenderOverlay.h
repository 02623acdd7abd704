#pragma once

#include "hudlink/impl/RectI.h"
#include "hudlink/impl/SizeU.h"
#include "hudlink/impl/rendering/RenderObject.h"
#include "hudlink/impl/rendering/RenderWindow.h"

#include "overlay_common/ipc/Guarded.h"
#include "overlay_common/ipc/SharedOverlay.h"

#include <memory>

namespace Overlay::Rendering {

// The overlay layer of a frame: dims the game's whole surface and draws the host window that
// the overlay block names.
class RenderOverlay : public RenderObject {
public:
    // Throws std::invalid_argument when sharedOverlay is empty.
    RenderOverlay(std::shared_ptr<Overlay::Ipc::SharedOverlay> sharedOverlay, const Overlay::SizeU& size,
                  std::shared_ptr<Renderer> renderer);
    ~RenderOverlay() override;

    // Any thread: the surface is the only state shared between threads.
    void setSize(const Overlay::SizeU& size);
    // Drops the renderer, the window object and everything made from the renderer.
    void reset();

protected:
    void onDraw() override;
    void createResources() override;
    void releaseResources() override;

private:
    void drawWindow();

    std::shared_ptr<Overlay::Ipc::SharedOverlay> sharedOverlay_;
    std::shared_ptr<RenderWindow> renderWindow_;
    Overlay::GuardedRecursive<Overlay::RectI> surface_;
};

} // namespace Overlay::Rendering
