#include "hudlink/impl/rendering/CreateDxgiRenderer.h"

#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "log/Log.h"

#include <exception>

namespace Overlay::Rendering {

std::shared_ptr<Renderer> createDxgiRenderer(IDXGISwapChain* swapChain)
{
    try {
        return std::make_shared<RendererD2D>(swapChain);
    } catch (const std::exception& e) {
        LOG_WARN(e.what());
    }
    return std::make_shared<RendererD3D11>(swapChain);
}

} // namespace Overlay::Rendering
