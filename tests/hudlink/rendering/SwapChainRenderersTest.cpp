// Pixels read back from a real swap chain, for both renderers that draw into one.
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "tests/hudlink/rendering/support/D3D11DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <typeinfo>

namespace {

using namespace RenderingTest;
using Overlay::RectI;
using Overlay::SizeU;
using Overlay::Rendering::Bitmap;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::Renderer;

struct RendererKind {
    const char* name;
    std::function<std::shared_ptr<Renderer>(IDXGISwapChain*)> make;
    // Lets go of the back buffer, as the hook does before a resize.
    std::function<void(Renderer&)> releaseBackBuffer;
    // Wine refuses the resize while a Direct2D target holds the back buffer, as Windows does;
    // while a Direct3D 11 view does, Wine lets it pass (Windows does not).
    bool resizeRefusedWhileHeld;
    // Direct3D 11 writes the picture's alpha unblended; Direct2D ignores it (opaque).
    bool writesPictureAlpha;
};

void PrintTo(const RendererKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const RendererKind kinds[] = {
    {"D2D", [](IDXGISwapChain* swapChain) { return std::make_shared<Overlay::Rendering::RendererD2D>(swapChain); },
     [](Renderer& r) { dynamic_cast<Overlay::Rendering::RendererD2D&>(r).destroyRenderTarget(); }, true, false},
    {"D3D11", [](IDXGISwapChain* swapChain) { return std::make_shared<Overlay::Rendering::RendererD3D11>(swapChain); },
     [](Renderer& r) { dynamic_cast<Overlay::Rendering::RendererD3D11&>(r).destroyRenderTargetView(); }, false, true},
};

const std::uint32_t gameColour = argb(0xFF, 200, 100, 50);
const ColorF dimColour = {0.0f, 0.0f, 0.0f, 0.6f};

std::uint32_t dimmed(std::uint32_t colour)
{
    auto channel = [&](int shift) { return static_cast<std::uint32_t>(((colour >> shift) & 0xFF) * 0.4 + 0.5); };
    return argb(0, channel(16), channel(8), channel(0));
}

// One overlay frame as the draw objects drive it.
void drawFrame(Renderer& renderer, const RectI& surface, Bitmap* bitmap, const RectI& placement)
{
    renderer.beginDraw();
    renderer.fillRect(surface, dimColour);
    if (bitmap)
        renderer.drawBitmap(*bitmap, placement);
    renderer.endDraw();
}

class SwapChainRendererTest
    : public D3D11DeviceSuite<SwapChainRendererTest, 64, 48, ::testing::TestWithParam<RendererKind>> {
protected:
    void SetUp() override
    {
        device->clear(gameColour);
        renderer = GetParam().make(device->swapChain());
    }

    RectI surface() const
    {
        return {0, 0, static_cast<std::int32_t>(device->width()), static_cast<std::int32_t>(device->height())};
    }

    // Every pixel: the picture's colour inside the placement, the dimmed game outside.
    void expectFrame(const Pixels& pixels, const std::vector<std::uint32_t>& picture, const SizeU& size,
                     const RectI& placement)
    {
        int wrong = 0;
        for (std::uint32_t y = 0; y < pixels.height; ++y) {
            for (std::uint32_t x = 0; x < pixels.width; ++x) {
                const bool inside =
                    static_cast<std::int32_t>(x) >= placement.left && static_cast<std::int32_t>(x) < placement.right &&
                    static_cast<std::int32_t>(y) >= placement.top && static_cast<std::int32_t>(y) < placement.bottom;
                const std::uint32_t expected =
                    inside ? picture[(y - placement.top) * size.width + (x - placement.left)] : dimmed(gameColour);
                const int tolerance = inside ? 0 : 1;
                const bool alphaWrong =
                    inside && GetParam().writesPictureAlpha && (pixels.at(x, y) >> 24) != (expected >> 24);
                if ((colourDistance(pixels.at(x, y), expected) > tolerance || alphaWrong) && ++wrong <= 5)
                    ADD_FAILURE() << GetParam().name << ": pixel (" << x << ", " << y << ") is " << hex(pixels.at(x, y))
                                  << ", expected " << hex(expected) << (inside ? " (picture)" : " (dimmed game)");
            }
        }
        EXPECT_EQ(0, wrong) << "pixels that differ";
    }

    std::shared_ptr<Renderer> renderer;
};

TEST_P(SwapChainRendererTest, DimmingGivesTheGameColourTimesPointFour)
{
    drawFrame(*renderer, surface(), nullptr, {});

    const Pixels pixels = device->readBackBuffer();
    expectFrame(pixels, {}, {}, {});
}

TEST_P(SwapChainRendererTest, PictureLandsOnItsPlacementOpaqueWithExactEdges)
{
    const SizeU size{20, 10};
    const RectI placement{7, 5, 27, 15};
    // Half-transparent pixels: opaque drawing shows their colour, not a blend with the dimming.
    const auto picture = patternPicture(size.width, size.height, 0x80);
    auto bitmap = renderer->createBitmap(size);
    bitmap->copyFromMemory(picture.data(), size.width * 4, nullptr);

    drawFrame(*renderer, surface(), bitmap.get(), placement);

    expectFrame(device->readBackBuffer(), picture, size, placement);
}

TEST_P(SwapChainRendererTest, RowsArePickedByThePitchOfTheSource)
{
    const SizeU size{5, 4};
    const std::uint32_t pitchPixels = 9; // padding after every row
    const auto padded = patternPicture(pitchPixels, size.height, 0xFF, 3);
    std::vector<std::uint32_t> picture;
    for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x)
            picture.push_back(padded[y * pitchPixels + x]);
    auto bitmap = renderer->createBitmap(size);
    bitmap->copyFromMemory(padded.data(), pitchPixels * 4, nullptr);

    const RectI placement{40, 30, 45, 34};
    drawFrame(*renderer, surface(), bitmap.get(), placement);

    expectFrame(device->readBackBuffer(), picture, size, placement);
}

TEST_P(SwapChainRendererTest, BitmapKeepsItsSize)
{
    auto bitmap = renderer->createBitmap({13, 7});
    EXPECT_EQ((SizeU{13, 7}), bitmap->getSize());
}

TEST_P(SwapChainRendererTest, BitmapOfAnotherRendererKindThrowsBadCast)
{
    for (const auto& other : kinds) {
        if (std::string(other.name) == GetParam().name)
            continue;
        auto otherRenderer = other.make(device->swapChain());
        auto foreign = otherRenderer->createBitmap({4, 4});
        renderer->beginDraw();
        EXPECT_THROW(renderer->drawBitmap(*foreign, {0, 0, 4, 4}), std::bad_cast) << other.name;
        renderer->endDraw();
    }
}

TEST_P(SwapChainRendererTest, FrameAfterReleasingTheBackBufferDrawsAgain)
{
    drawFrame(*renderer, surface(), nullptr, {});
    GetParam().releaseBackBuffer(*renderer);
    device->clear(gameColour);

    drawFrame(*renderer, surface(), nullptr, {});

    expectFrame(device->readBackBuffer(), {}, {}, {});
}

INSTANTIATE_TEST_SUITE_P(Renderers, SwapChainRendererTest, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A resize needs a swap chain of its own: the shared one keeps its size for the other tests.
class SwapChainResizeTest : public ::testing::TestWithParam<RendererKind> {};

TEST_P(SwapChainResizeTest, ResizeBuffersSucceedsAfterReleasingTheBackBuffer)
{
    D3D11TestDevice device(32, 24);
    auto renderer = GetParam().make(device.swapChain());
    const auto picture = patternPicture(4, 4, 0xFF, 9);
    auto bitmap = renderer->createBitmap({4, 4});
    bitmap->copyFromMemory(picture.data(), 16, nullptr);
    drawFrame(*renderer, {0, 0, 32, 24}, bitmap.get(), {0, 0, 4, 4});

    if (GetParam().resizeRefusedWhileHeld) {
        EXPECT_NE(S_OK, device.resize(40, 30)) << "resize while the renderer holds the back buffer";
    }
    GetParam().releaseBackBuffer(*renderer);
    ASSERT_EQ(S_OK, device.resize(40, 30));

    // The bitmap survives the resize; the next frame draws it into the resized back buffer.
    device.clear(gameColour);
    drawFrame(*renderer, {0, 0, 40, 30}, bitmap.get(), {36, 26, 40, 30});
    const Pixels pixels = device.readBackBuffer();
    ASSERT_EQ(40u, pixels.width);
    EXPECT_LE(colourDistance(pixels.at(0, 0), dimmed(gameColour)), 1) << hex(pixels.at(0, 0));
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(rgbOf(picture[y * 4 + x]), rgbOf(pixels.at(36 + x, 26 + y))) << "(" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SwapChainResizeTest, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
