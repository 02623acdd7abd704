#pragma once

#include "hudlink/impl/rendering/Renderer.h"

#include <memory>

namespace Overlay::Rendering {

// A drawable that holds a renderer and the resources it made from it.
class RenderObject {
public:
    explicit RenderObject(std::shared_ptr<Renderer> renderer = {});
    virtual ~RenderObject();

    RenderObject(const RenderObject&) = delete;
    RenderObject& operator=(const RenderObject&) = delete;

    // Throws std::runtime_error without a renderer.
    void draw();
    // Moves the object to another renderer: resources of the old one go before it does.
    void setRenderer(std::shared_ptr<Renderer> renderer);
    void reset();

protected:
    virtual void onDraw() = 0;
    virtual void createResources() = 0;
    virtual void releaseResources() = 0;

    std::shared_ptr<Renderer> renderer;
};

} // namespace Overlay::Rendering
