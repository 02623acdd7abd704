#include "hudlink/impl/rendering/d3d/d3d11/BitmapD3D11.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BitmapD3D11Test, CopyIntoARectangleIsRefused)
{
    RenderingTest::D3D11TestDevice device(16, 16);
    Overlay::Rendering::RendererD3D11 renderer(device.swapChain());
    auto bitmap = renderer.createBitmap({4, 4});
    const std::uint32_t pixels[16] = {};
    const Overlay::RectI part{0, 0, 2, 2};
    try {
        bitmap->copyFromMemory(pixels, 16, &part);
        FAIL() << "a copy into a rectangle did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ("Unimplemented dstRect feature", e.what());
    }
}

} // namespace
