#pragma once

#include "hudlink/impl/rendering/Renderer.h"

#include <dxgi.h>

#include <memory>

namespace Overlay::Rendering {

// A new renderer for a swap chain: Direct2D, or Direct3D 11 when Direct2D cannot be made there
// (logged at WARN with the reason). A failure of the Direct3D 11 renderer leaves as an exception.
std::shared_ptr<Renderer> createDxgiRenderer(IDXGISwapChain* swapChain);

} // namespace Overlay::Rendering
