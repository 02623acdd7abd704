#pragma once

#include "hudlink/impl/SizeU.h"
#include "hudlink/impl/rendering/Bitmap.h"
#include "hudlink/impl/rendering/RenderObject.h"

#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/SharedWindow.h"

#include <memory>

namespace Overlay::Rendering {

// One host window: its shared-memory block, the frame buffer it names and a bitmap holding a
// copy of the picture, drawn at the window's placement.
class RenderWindow : public RenderObject {
public:
    // Opens the window block named by the id (and, under its mutex, its frame buffer).
    RenderWindow(std::shared_ptr<Renderer> renderer, const Overlay::Ipc::Id128& windowId);
    ~RenderWindow() override;

    const Overlay::Ipc::Id128& windowId() const { return window_.id(); }

protected:
    void onDraw() override;
    void createResources() override;
    void releaseResources() override;

private:
    std::shared_ptr<Bitmap> createBitmapForFrame();
    // Empty without a renderer, and for an empty picture (nothing to draw).
    std::shared_ptr<Bitmap> recreateBitmap(const Overlay::SizeU& size);

    Overlay::Ipc::SharedWindow window_;
    std::shared_ptr<Bitmap> bitmap_;
    bool forceCopy_ = true;
};

} // namespace Overlay::Rendering
