#include "hudlink/impl/rendering/RenderOverlay.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"
#include "overlay_common/ipc/SharedOverlay.h"
#include "tests/hudlink/rendering/d3d9/D3D9DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"
#include "tests/hudlink/rendering/support/HostWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Overlay::RectI;
using Overlay::Rendering::RendererD3D9;
using Overlay::Rendering::RenderOverlay;
using RenderingTest::D3D9TestDevice;
using RenderingTest::hex;
using RenderingTest::HostWindow;
using RenderingTest::Pixels;

constexpr std::uint32_t targetWidth = 48;
constexpr std::uint32_t targetHeight = 32;
constexpr std::uint32_t background = 0xC86432;
constexpr std::uint32_t dimmed = 0x502814; // background × 0.4

// Dimmed everywhere, with the opaque picture inside the placement; the first difference found.
std::string compareFrame(const Pixels& frame, const RectI& placement, const std::vector<std::uint32_t>& picture,
                         std::uint32_t pictureWidth)
{
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            const int px = static_cast<int>(x);
            const int py = static_cast<int>(y);
            const bool inside =
                px >= placement.left && px < placement.right && py >= placement.top && py < placement.bottom;
            const std::uint32_t expected =
                inside ? RenderingTest::rgbOf(picture[(py - placement.top) * pictureWidth + (px - placement.left)])
                       : dimmed;
            const int tolerance = inside ? 0 : 1;
            if (RenderingTest::colourDistance(frame.at(x, y), expected) > tolerance) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex(frame.at(x, y)) +
                       ", expected " + hex(expected) + (inside ? " (picture)" : " (dimming)");
            }
        }
    }
    return {};
}

// The overlay drawn through the Direct3D 9 renderer over a host window played by the test.
class RenderOverlayD3D9Test : public RenderingTest::D3D9DeviceSuite<RenderOverlayD3D9Test, targetWidth, targetHeight> {
protected:
    void SetUp() override
    {
        shared = std::make_shared<Overlay::Ipc::SharedOverlay>();
        overlay = std::make_unique<RenderOverlay>(shared, Overlay::SizeU{targetWidth, targetHeight}, nullptr);
        overlay->setRenderer(std::make_shared<RendererD3D9>(target->device()));
        RenderingTest::showWindow(*shared, host.id());
    }

    Pixels drawFrame()
    {
        target->clear(background);
        overlay->draw();
        return target->readBack();
    }

    // Past the right edge of the target: the picture is cut there.
    const RectI placement{30, 20, 50, 30};
    HostWindow host{placement};
    std::shared_ptr<Overlay::Ipc::SharedOverlay> shared;
    std::unique_ptr<RenderOverlay> overlay;
};

TEST_F(RenderOverlayD3D9Test, PictureIsCopiedOnlyWhenTheHostMarksItChanged)
{
    const auto first = RenderingTest::patternPicture(20, 10, 0xFF, 1);
    const auto second = RenderingTest::patternPicture(20, 10, 0xFF, 2);
    host.showPicture(20, 10, first, true);

    std::string difference = compareFrame(drawFrame(), placement, first, 20);
    EXPECT_TRUE(difference.empty()) << "first frame: " << difference;
    EXPECT_FALSE(host.changedFlag()) << "the changed flag was not cleared after the copy";

    host.rewritePicture(second, false);
    difference = compareFrame(drawFrame(), placement, first, 20);
    EXPECT_TRUE(difference.empty()) << "unchanged frame buffer, the old picture should stay: " << difference;

    host.rewritePicture(second, true);
    difference = compareFrame(drawFrame(), placement, second, 20);
    EXPECT_TRUE(difference.empty()) << "changed frame buffer: " << difference;
    EXPECT_FALSE(host.changedFlag());
}

TEST_F(RenderOverlayD3D9Test, FrameBufferOfAnotherSizeShowsInTheSameFrameUnmarked)
{
    host.showPicture(8, 4, RenderingTest::patternPicture(8, 4, 0xFF, 3), true);
    drawFrame();

    const auto resized = RenderingTest::patternPicture(20, 10, 0xFF, 4);
    host.showPicture(20, 10, resized, false);
    const std::string difference = compareFrame(drawFrame(), placement, resized, 20);
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST_F(RenderOverlayD3D9Test, EmptyPictureOrNoWindowDrawsTheDimmingOnly)
{
    host.showPicture(0, 10, {}, true);
    std::string difference;
    ASSERT_NO_THROW(difference = compareFrame(drawFrame(), {}, {}, 0));
    EXPECT_TRUE(difference.empty()) << "empty picture: " << difference;

    // The host fills it later: the picture shows.
    const auto picture = RenderingTest::patternPicture(20, 10, 0xFF, 5);
    host.showPicture(20, 10, picture, false);
    difference = compareFrame(drawFrame(), placement, picture, 20);
    EXPECT_TRUE(difference.empty()) << "filled later: " << difference;

    RenderingTest::showWindow(*shared, Overlay::Ipc::Id128{});
    difference = compareFrame(drawFrame(), {}, {}, 0);
    EXPECT_TRUE(difference.empty()) << "no window: " << difference;
}

} // namespace
