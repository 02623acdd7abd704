#include "hudlink/impl/rendering/d3d/d3d9/BitmapD3D9.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;
using Overlay::Rendering::BitmapD3D9;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::RendererD3D9;
using RenderingTest::D3D9TestDevice;
using RenderingTest::hex;
using RenderingTest::Pixels;

// A 9Ex device refuses managed resources: the renderer must draw from the default pool there,
// frame after frame, with pictures that change.
TEST(RendererD3D9ExTest, DrawsDimmingAndChangingPicturesFromTheDefaultPool)
{
    D3D9TestDevice target(D3D9TestDevice::Kind::Ex, 32, 24);
    RendererD3D9 renderer(target.device());
    auto bitmap = renderer.createBitmap({4, 2});

    D3DSURFACE_DESC desc{};
    ASSERT_EQ(D3D_OK, dynamic_cast<BitmapD3D9&>(*bitmap).texture()->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);

    const std::uint32_t pictures[] = {0xFF10C020u, 0xFF8040F0u};
    for (std::uint32_t color : pictures) {
        const std::vector<std::uint32_t> pixels(8, color);
        bitmap->copyFromMemory(pixels.data(), 4 * 4, nullptr);
        target.clear(0xFFFFFF);
        renderer.beginDraw();
        renderer.fillRect({0, 0, 32, 24}, ColorF{0.0f, 0.0f, 0.0f, 0.6f});
        ComPtr<IDirect3DVertexBuffer9> buffer;
        UINT offset = 0;
        UINT stride = 0;
        ASSERT_EQ(D3D_OK, target.device()->GetStreamSource(0, &buffer, &offset, &stride));
        D3DVERTEXBUFFER_DESC bufferDesc{};
        ASSERT_EQ(D3D_OK, buffer->GetDesc(&bufferDesc));
        EXPECT_EQ(D3DPOOL_DEFAULT, bufferDesc.Pool);
        renderer.drawBitmap(*bitmap, {8, 8, 12, 10});
        renderer.endDraw();

        const Pixels picture = target.readBack();
        EXPECT_EQ(0x666666u, picture.at(0, 0)) << hex(picture.at(0, 0));
        EXPECT_EQ(color & 0x00FFFFFFu, picture.at(8, 8)) << hex(picture.at(8, 8));
        EXPECT_EQ(color & 0x00FFFFFFu, picture.at(11, 9)) << hex(picture.at(11, 9));
        EXPECT_EQ(0x666666u, picture.at(12, 10)) << hex(picture.at(12, 10));
    }
}

} // namespace
