#include "hudlink/impl/rendering/RenderObject.h"

#include <stdexcept>
#include <utility>

namespace Overlay::Rendering {

RenderObject::RenderObject(std::shared_ptr<Renderer> renderer) : renderer(std::move(renderer)) {}

RenderObject::~RenderObject() = default;

void RenderObject::draw()
{
    if (!renderer)
        throw std::runtime_error("Failed to draw object, renderer is null");
    onDraw();
}

void RenderObject::setRenderer(std::shared_ptr<Renderer> newRenderer)
{
    if (newRenderer == renderer)
        return;
    releaseResources();
    renderer.reset();
    renderer = std::move(newRenderer);
    createResources();
}

void RenderObject::reset()
{
    releaseResources();
    renderer.reset();
}

} // namespace Overlay::Rendering
