#include "hudlink/impl/rendering/RenderOverlay.h"

#include "log/Log.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <stdexcept>

namespace Overlay::Rendering {

namespace {

const ColorF dimColour = {0.0f, 0.0f, 0.0f, 0.6f};

Overlay::RectI surfaceOf(const Overlay::SizeU& size)
{
    return {0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)};
}

} // namespace

RenderOverlay::RenderOverlay(std::shared_ptr<Overlay::Ipc::SharedOverlay> sharedOverlay, const Overlay::SizeU& size,
                             std::shared_ptr<Renderer> renderer)
    : RenderObject(std::move(renderer)), sharedOverlay_(std::move(sharedOverlay))
{
    setSize(size);
    LOG_INFO(L"Create RenderOverlay: %0", static_cast<const void*>(this));
    if (!this->sharedOverlay_)
        throw std::invalid_argument("sharedOverlay is null");
}

RenderOverlay::~RenderOverlay()
{
    LOG_INFO(L"Destroy RenderOverlay: %0", static_cast<const void*>(this));
    renderWindow_.reset();
    sharedOverlay_.reset();
}

void RenderOverlay::setSize(const Overlay::SizeU& size)
{
    auto guard = surface_.lock();
    *guard = surfaceOf(size);
}

void RenderOverlay::reset()
{
    RenderObject::reset();
    renderWindow_.reset();
}

void RenderOverlay::createResources()
{
    if (renderWindow_)
        renderWindow_->setRenderer(renderer);
}

void RenderOverlay::releaseResources()
{
    if (renderWindow_)
        renderWindow_->reset();
}

void RenderOverlay::onDraw()
{
    if (!renderer)
        return;

    renderer->beginDraw();
    try {
        Overlay::RectI whole;
        {
            auto guard = surface_.lock();
            whole = *guard;
        }
        renderer->fillRect(whole, dimColour);
        drawWindow();
    } catch (...) {
        // A frame once begun is always ended; the failure that stopped it is the one reported.
        try {
            renderer->endDraw();
        } catch (const std::exception& e) {
            LOG_ERROR(e.what());
        }
        throw;
    }
    renderer->endDraw();
}

void RenderOverlay::drawWindow()
{
    {
        // Lock order: the overlay block's mutex before any window block's.
        auto guard = sharedOverlay_->lock();
        const Overlay::Ipc::Id128 id = sharedOverlay_->currentWindowId();
        if (Overlay::Ipc::isZero(id)) {
            renderWindow_.reset();
            return;
        }
        if (!renderWindow_ || renderWindow_->windowId() != id)
            renderWindow_ = std::make_shared<RenderWindow>(renderer, id);
    }
    renderWindow_->draw();
}

} // namespace Overlay::Rendering
