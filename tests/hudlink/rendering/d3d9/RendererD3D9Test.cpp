#include "hudlink/impl/rendering/d3d/d3d9/BitmapD3D9.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"
#include "tests/hudlink/rendering/d3d9/D3D9DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;
using Overlay::RectI;
using Overlay::SizeU;
using Overlay::Rendering::Bitmap;
using Overlay::Rendering::BitmapD3D9;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::RendererD3D9;
using RenderingTest::D3D9TestDevice;
using RenderingTest::hex;
using RenderingTest::Pixels;

constexpr UINT targetWidth = 64;
constexpr UINT targetHeight = 48;
constexpr ColorF dim{0.0f, 0.0f, 0.0f, 0.6f};

// Every pixel of the target is compared: inside the placement with the texel it should show,
// elsewhere with the background. Returns the first difference found, or an empty text.
std::string compareDrawn(const Pixels& picture, const RectI& placement, const std::vector<std::uint32_t>& texels,
                         UINT texelWidth, std::uint32_t background)
{
    for (UINT y = 0; y < picture.height; ++y) {
        for (UINT x = 0; x < picture.width; ++x) {
            const int px = static_cast<int>(x);
            const int py = static_cast<int>(y);
            const bool inside =
                px >= placement.left && px < placement.right && py >= placement.top && py < placement.bottom;
            const std::uint32_t expected =
                inside ? texels[(py - placement.top) * texelWidth + (px - placement.left)] & 0x00FFFFFFu : background;
            if (picture.at(x, y) != expected) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex(picture.at(x, y)) +
                       ", expected " + hex(expected) + (inside ? " (picture)" : " (background)");
            }
        }
    }
    return {};
}

class OtherBitmap : public Bitmap {
public:
    void copyFromMemory(const void*, std::uint32_t, const RectI*) override {}
    SizeU getSize() const override { return {1, 1}; }
};

// Makes the device refuse one render or sampler state, as a driver may (Wine's device accepts
// any): while this lives, the device object calls through a copy of its method table in which
// SetRenderState and SetSamplerState are replaced. One at a time.
class RefusingDevice {
public:
    enum class Kind { RenderState, SamplerState };

    RefusingDevice(IDirect3DDevice9* device, Kind kind, DWORD state) : object(reinterpret_cast<void***>(device))
    {
        original = *object;
        std::copy(original, original + methods, table);
        table[setRenderStateSlot] = reinterpret_cast<void*>(&setRenderState);
        table[setSamplerStateSlot] = reinterpret_cast<void*>(&setSamplerState);
        active = this;
        refusedKind = kind;
        refusedState = state;
        *object = table;
    }
    ~RefusingDevice()
    {
        *object = original;
        active = nullptr;
    }
    RefusingDevice(const RefusingDevice&) = delete;
    RefusingDevice& operator=(const RefusingDevice&) = delete;

private:
    // Slots of IDirect3DDevice9's methods, counted from QueryInterface (Reset is 16, Present 17).
    static constexpr int methods = 119;
    static constexpr int setRenderStateSlot = 57;
    static constexpr int setSamplerStateSlot = 69;

    using SetRenderStateCall = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, D3DRENDERSTATETYPE, DWORD);
    using SetSamplerStateCall = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, DWORD, D3DSAMPLERSTATETYPE, DWORD);

    static HRESULT STDMETHODCALLTYPE setRenderState(IDirect3DDevice9* self, D3DRENDERSTATETYPE state, DWORD value)
    {
        if (active->refusedKind == Kind::RenderState && state == active->refusedState)
            return D3DERR_INVALIDCALL;
        return reinterpret_cast<SetRenderStateCall>(active->original[setRenderStateSlot])(self, state, value);
    }
    static HRESULT STDMETHODCALLTYPE setSamplerState(IDirect3DDevice9* self, DWORD sampler, D3DSAMPLERSTATETYPE state,
                                                     DWORD value)
    {
        if (active->refusedKind == Kind::SamplerState && state == active->refusedState)
            return D3DERR_INVALIDCALL;
        return reinterpret_cast<SetSamplerStateCall>(active->original[setSamplerStateSlot])(self, sampler, state,
                                                                                            value);
    }

    static inline RefusingDevice* active = nullptr;
    void*** object;
    void** original = nullptr;
    void* table[methods] = {};
    Kind refusedKind = Kind::RenderState;
    DWORD refusedState = 0;
};

class RendererD3D9Test : public RenderingTest::D3D9DeviceSuite<RendererD3D9Test, targetWidth, targetHeight> {
protected:
    void SetUp() override { renderer = std::make_unique<RendererD3D9>(target->device()); }

    std::shared_ptr<Bitmap> makeBitmap(UINT width, UINT height, const std::vector<std::uint32_t>& pixels)
    {
        auto bitmap = renderer->createBitmap({width, height});
        bitmap->copyFromMemory(pixels.data(), width * 4, nullptr);
        return bitmap;
    }

    // One overlay frame: the dimming of the whole target (when asked), then the picture.
    void drawFrame(Bitmap* bitmap, const RectI& placement, bool dimmed)
    {
        renderer->beginDraw();
        if (dimmed) {
            renderer->fillRect({0, 0, static_cast<int>(targetWidth), static_cast<int>(targetHeight)}, dim);
        }
        if (bitmap) {
            renderer->drawBitmap(*bitmap, placement);
        }
        renderer->endDraw();
    }

    std::unique_ptr<RendererD3D9> renderer;
};

TEST_F(RendererD3D9Test, DimmingKeepsFourTenthsOfEveryChannel)
{
    const std::uint32_t backgrounds[] = {0xFAFAFA, 0xC86432, 0x0080FF};
    for (std::uint32_t background : backgrounds) {
        target->clear(background);
        drawFrame(nullptr, {}, true);
        const Pixels picture = target->readBack();
        std::uint32_t expected = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            expected |= static_cast<std::uint32_t>(((background >> shift) & 0xFF) * 0.4 + 0.5) << shift;
        }
        for (UINT y = 0; y < picture.height; ++y) {
            for (UINT x = 0; x < picture.width; ++x) {
                ASSERT_LE(RenderingTest::colourDistance(picture.at(x, y), expected), 1)
                    << "background " << hex(background) << ": pixel (" << x << ", " << y << ") is "
                    << hex(picture.at(x, y)) << ", expected " << hex(expected);
            }
        }
    }
}

TEST_F(RendererD3D9Test, PictureLandsOnItsPlacementWithExactEdges)
{
    const UINT width = 16;
    const UINT height = 8;
    const auto texels = RenderingTest::patternPicture(width, height, 0xFF);
    auto bitmap = makeBitmap(width, height, texels);
    const RectI placement{10, 12, 26, 20};

    target->clear(0x204060);
    drawFrame(bitmap.get(), placement, false);

    const std::string difference = compareDrawn(target->readBack(), placement, texels, width, 0x204060);
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST_F(RendererD3D9Test, PictureIsBlendedByItsAlphaOverTheDimmedFrame)
{
    auto bitmap = makeBitmap(4, 4, std::vector<std::uint32_t>(16, 0x80FF0000u)); // red at alpha 128
    target->clear(0x0000FF);
    drawFrame(bitmap.get(), {2, 2, 6, 6}, true);

    const Pixels picture = target->readBack();
    // Blue dimmed to 102; then red at 128/255 over it.
    const std::uint32_t dimmedOnly = 0x000066;
    const std::uint32_t blended = (128u << 16) | static_cast<std::uint32_t>(102 * 127 / 255.0 + 0.5);
    EXPECT_LE(RenderingTest::colourDistance(picture.at(0, 0), dimmedOnly), 1) << hex(picture.at(0, 0));
    EXPECT_LE(RenderingTest::colourDistance(picture.at(3, 3), blended), 1)
        << hex(picture.at(3, 3)) << ", expected " << hex(blended);
}

TEST_F(RendererD3D9Test, PlacementPartlyOrWhollyOffTheTargetShowsOnlyWhatLiesOnIt)
{
    const UINT width = 16;
    const UINT height = 8;
    const auto texels = RenderingTest::patternPicture(width, height, 0xFF);
    auto bitmap = makeBitmap(width, height, texels);
    const int w = static_cast<int>(targetWidth);
    const int h = static_cast<int>(targetHeight);
    const RectI placements[] = {
        {-5, -3, 11, 5},               // negative origin: starts at 0 on both axes
        {-5, 20, 11, 28},              // negative left only
        {w - 6, h - 4, w + 10, h + 4}, // past the right and bottom edges
        {-20, -20, -4, -12},           // wholly above and left: nothing drawn
        {w, 0, w + 16, 8},             // wholly right: nothing drawn
        {0, h + 1, 16, h + 9},         // wholly below: nothing drawn
    };
    for (const RectI& placement : placements) {
        target->clear(0x102030);
        ASSERT_NO_THROW(drawFrame(bitmap.get(), placement, false));
        const std::string difference = compareDrawn(target->readBack(), placement, texels, width, 0x102030);
        EXPECT_TRUE(difference.empty()) << "placement {" << placement.left << ", " << placement.top << ", "
                                        << placement.right << ", " << placement.bottom << "}: " << difference;
    }
}

TEST_F(RendererD3D9Test, ViewportIsCutToRenderTargetZero)
{
    struct Case {
        RectI rect;
        bool set;
        D3DVIEWPORT9 viewport;
    };
    const int w = static_cast<int>(targetWidth);
    const int h = static_cast<int>(targetHeight);
    const Case cases[] = {
        {{4, 6, 20, 30}, true, {4, 6, 16, 24, 0.0f, 0.0f}},
        {{-5, -7, 10, 9}, true, {0, 0, 10, 9, 0.0f, 0.0f}},
        {{w - 4, h - 2, w + 50, h + 50},
         true,
         {static_cast<DWORD>(w - 4), static_cast<DWORD>(h - 2), 4, 2, 0.0f, 0.0f}},
        {{-100, -100, 1000, 1000}, true, {0, 0, targetWidth, targetHeight, 0.0f, 0.0f}},
        {{-20, 0, 0, 10}, false, {}},
        {{0, -20, 10, 0}, false, {}},
        {{w, 0, w + 10, 10}, false, {}},
        {{0, h, 10, h + 10}, false, {}},
        {{10, 10, 10, 20}, false, {}},
        {{10, 10, 5, 20}, false, {}},
        {{INT32_MAX - 1, 0, INT32_MAX, 10}, false, {}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true, {0, 0, targetWidth, targetHeight, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const D3DVIEWPORT9 before{1, 2, 3, 4, 0.25f, 0.75f};
        ASSERT_EQ(D3D_OK, device()->SetViewport(&before));
        EXPECT_EQ(c.set, renderer->setViewport(c.rect))
            << "rect {" << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom << "}";
        D3DVIEWPORT9 now{};
        ASSERT_EQ(D3D_OK, device()->GetViewport(&now));
        const D3DVIEWPORT9& expected = c.set ? c.viewport : before;
        EXPECT_EQ(expected.X, now.X);
        EXPECT_EQ(expected.Y, now.Y);
        EXPECT_EQ(expected.Width, now.Width);
        EXPECT_EQ(expected.Height, now.Height);
        EXPECT_EQ(expected.MinZ, now.MinZ);
        EXPECT_EQ(expected.MaxZ, now.MaxZ);
    }
}

TEST_F(RendererD3D9Test, DimColourIsBlackAtAlpha0x99)
{
    // Only vertex alpha 0x99 leaves exactly 0x66 of white; 0x98 or 0x9A would not.
    target->clear(0xFFFFFF);
    drawFrame(nullptr, {}, true);
    const Pixels picture = target->readBack();
    EXPECT_EQ(0x666666u, picture.at(0, 0)) << hex(picture.at(0, 0));
    EXPECT_EQ(0x666666u, picture.at(targetWidth - 1, targetHeight - 1))
        << hex(picture.at(targetWidth - 1, targetHeight - 1));
}

TEST_F(RendererD3D9Test, BitmapOfAnotherRendererThrowsBadCast)
{
    OtherBitmap other;
    renderer->beginDraw();
    EXPECT_THROW(renderer->drawBitmap(other, {0, 0, 4, 4}), std::bad_cast);
    renderer->endDraw();
}

// The failing call's own text reaches the caller, and a failed frame start leaves no scene open.
TEST_F(RendererD3D9Test, FailedSceneCallsThrowWithTheirText)
{
    ASSERT_EQ(D3D_OK, device()->BeginScene());
    try {
        renderer->beginDraw();
        ADD_FAILURE() << "beginDraw inside an open scene did not throw";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to BeginScene")) << e.what();
    }
    // The game's scene is still the open one, and only one.
    EXPECT_EQ(D3D_OK, device()->EndScene());
    EXPECT_NE(D3D_OK, device()->EndScene());

    try {
        renderer->endDraw();
        ADD_FAILURE() << "endDraw outside a scene did not throw";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to EndScene")) << e.what();
    }
}

// A state the device refuses ends the frame's start: its text names state, value and result, the
// scene is closed again and the states set before the refused one are the game's again.
TEST_F(RendererD3D9Test, RefusedDefaultStateFailsBeginDrawWithItsTextAndPutsTheGameStateBack)
{
    struct Case {
        RefusingDevice::Kind kind;
        DWORD state;
        const char* text;
    };
    // D3DERR_INVALIDCALL is 0x8876086C.
    const Case cases[] = {
        {RefusingDevice::Kind::RenderState, D3DRS_ALPHABLENDENABLE,
         "Failed to set RenderState: type = 27, value = 1, hr = -2005530516"},
        {RefusingDevice::Kind::SamplerState, D3DSAMP_MAGFILTER,
         "Failed to set SetSamplerState: type = 5, value = 2, hr = -2005530516"},
    };
    for (const Case& c : cases) {
        // Both set by the renderer before the refused state, to values of its own.
        ASSERT_EQ(D3D_OK, device()->SetRenderState(D3DRS_LIGHTING, TRUE));
        ASSERT_EQ(D3D_OK, device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT));
        {
            RefusingDevice refusing(device(), c.kind, c.state);
            try {
                renderer->beginDraw();
                ADD_FAILURE() << c.text << ": beginDraw did not throw";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(c.text, e.what());
            }
        }
        EXPECT_EQ(D3D_OK, device()->BeginScene()) << c.text << ": the renderer's scene was left open";
        EXPECT_EQ(D3D_OK, device()->EndScene());
        DWORD value = 0;
        device()->GetRenderState(D3DRS_LIGHTING, &value);
        EXPECT_EQ(static_cast<DWORD>(TRUE), value) << c.text << ": lighting";
        device()->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), value) << c.text << ": min filter";
    }
}

TEST_F(RendererD3D9Test, BitmapCopyTakesRowsOfAnyPitchAndStaysInsideTheTexture)
{
    const UINT width = 5;
    const UINT height = 3;
    const auto texels = RenderingTest::patternPicture(width, height, 0xFF);
    // Rows padded to 32 bytes in the source.
    std::vector<std::uint32_t> padded(8 * height, 0xFFFFFFFFu);
    for (UINT y = 0; y < height; ++y) {
        std::copy_n(&texels[y * width], width, &padded[y * 8]);
    }
    auto bitmap = renderer->createBitmap({width, height});
    EXPECT_EQ((SizeU{width, height}), bitmap->getSize());
    bitmap->copyFromMemory(padded.data(), 32, nullptr);

    target->clear(0x000000);
    const RectI placement{1, 1, 6, 4};
    drawFrame(bitmap.get(), placement, false);
    const std::string difference = compareDrawn(target->readBack(), placement, texels, width, 0x000000);
    EXPECT_TRUE(difference.empty()) << difference;

    const RectI outside{3, 0, 6, 3};
    EXPECT_THROW(bitmap->copyFromMemory(padded.data(), 32, &outside), std::out_of_range);

    // Into part of a wider bitmap: each row takes the rectangle's width only, not the whole
    // source pitch, so the texels right of the rectangle keep what they held.
    const UINT wide = 8;
    std::vector<std::uint32_t> grey(wide * height, 0xFF808080u);
    auto wider = makeBitmap(wide, height, grey);
    const RectI part{0, 0, static_cast<int>(width), static_cast<int>(height)};
    wider->copyFromMemory(padded.data(), 32, &part);
    std::vector<std::uint32_t> expected = grey;
    for (UINT y = 0; y < height; ++y) {
        std::copy_n(&texels[y * width], width, &expected[y * wide]);
    }
    target->clear(0x000000);
    const RectI widePlacement{1, 1, 1 + static_cast<int>(wide), 4};
    drawFrame(wider.get(), widePlacement, false);
    const std::string partDifference = compareDrawn(target->readBack(), widePlacement, expected, wide, 0x000000);
    EXPECT_TRUE(partDifference.empty()) << "copy into a rectangle: " << partDifference;
}

} // namespace
