#include "hudlink/impl/rendering/d2d/RendererD2D.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace RenderingTest;
using Overlay::Rendering::RendererD2D;

class NotD2DBitmap : public Overlay::Rendering::Bitmap {
public:
    void copyFromMemory(const void*, std::uint32_t, const Overlay::RectI*) override {}
    Overlay::SizeU getSize() const override { return {4, 4}; }
};

TEST(RendererD2DTest, SetSwapChainKeepsTheRenderTargetForTheSameSwapChainOnly)
{
    D3D11TestDevice device(16, 16);
    RendererD2D renderer(device.swapChain());
    ID2D1RenderTarget* target = renderer.renderTarget();

    renderer.setSwapChain(device.swapChain());
    EXPECT_EQ(target, renderer.renderTarget());

    auto other = wrapSwapChain(device.swapChain());
    renderer.setSwapChain(other.Get());
    EXPECT_EQ(other.Get(), renderer.swapChain());
    EXPECT_THROW(renderer.renderTarget(), std::logic_error);
    // Drawing without a render target is refused; the next frame makes one again.
    EXPECT_THROW(renderer.fillRect({0, 0, 4, 4}, {}), std::logic_error);
    EXPECT_THROW(renderer.endDraw(), std::logic_error);
    auto bitmap = std::make_shared<NotD2DBitmap>();
    EXPECT_THROW(renderer.drawBitmap(*bitmap, {0, 0, 4, 4}), std::logic_error) << "render target checked first";
    renderer.beginDraw();
    EXPECT_NE(nullptr, renderer.renderTarget());
    renderer.endDraw();
}

TEST(RendererD2DTest, SwapChainWithoutASurfaceMakesNoRenderer)
{
    D3D11TestDevice device(16, 16);
    auto swapChain = wrapSwapChain(device.swapChain());
    swapChain->refuseBuffer(__uuidof(IDXGISurface));
    try {
        RendererD2D renderer(swapChain.Get());
        FAIL() << "a renderer was made without a surface";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to get surface from swap chain")) << e.what();
    }
}

} // namespace
