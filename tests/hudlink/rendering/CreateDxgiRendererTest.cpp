#include "hudlink/impl/rendering/CreateDxgiRenderer.h"
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "tests/hudlink/rendering/support/D3D11DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include <gtest/gtest.h>

namespace {

using namespace RenderingTest;
using Overlay::Rendering::createDxgiRenderer;
using Overlay::Rendering::RendererD2D;
using Overlay::Rendering::RendererD3D11;

class CreateDxgiRendererTest : public D3D11DeviceSuite<CreateDxgiRendererTest, 32, 32> {};

TEST_F(CreateDxgiRendererTest, SwapChainGetsADirect2DRenderer)
{
    auto renderer = createDxgiRenderer(device->swapChain());
    EXPECT_NE(nullptr, dynamic_cast<RendererD2D*>(renderer.get()));
}

TEST_F(CreateDxgiRendererTest, Direct3D11RendererWhenDirect2DCannotBeMade)
{
    // The swap chain hands out no DXGI surface, so no Direct2D target can be made over it.
    auto swapChain = wrapSwapChain(device->swapChain());
    swapChain->refuseBuffer(__uuidof(IDXGISurface));

    auto renderer = createDxgiRenderer(swapChain.Get());

    auto* d3d11 = dynamic_cast<RendererD3D11*>(renderer.get());
    ASSERT_NE(nullptr, d3d11);
    EXPECT_EQ(swapChain.Get(), d3d11->swapChain());
    renderer->beginDraw();
    renderer->fillRect({0, 0, 32, 32}, {0.0f, 0.0f, 0.0f, 0.6f});
    renderer->endDraw();
}

} // namespace
