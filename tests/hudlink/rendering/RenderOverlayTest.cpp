// The overlay's draw objects over real shared memory, with a recording renderer for the order
// of calls and the copies, and the Direct3D 11 renderer for the pixels.
#include "hudlink/impl/rendering/RenderOverlay.h"
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "overlay_common/ipc/SharedOverlay.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/HostWindow.h"
#include "tests/hudlink/rendering/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RenderingTest;
using Overlay::RectI;
using Overlay::SizeU;
using Overlay::Ipc::SharedOverlay;
using Overlay::Rendering::Bitmap;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::Renderer;
using Overlay::Rendering::RenderOverlay;

struct Calls {
    std::vector<std::string> log;
    std::vector<std::uint32_t> lastCopy;
    bool failCopy = false;
    // When set, every entry ends in what it returns at the time of the call.
    std::function<std::string()> annotate;

    void add(std::string entry)
    {
        if (annotate)
            entry += " " + annotate();
        log.push_back(std::move(entry));
    }

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& call : log)
            n += call.rfind(prefix, 0) == 0;
        return n;
    }
};

std::string sizeText(const SizeU& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

class RecordingBitmap : public Bitmap {
public:
    RecordingBitmap(const SizeU& size, std::shared_ptr<Calls> calls) : size(size), calls(std::move(calls)) {}

    void copyFromMemory(const void* source, std::uint32_t pitch, const RectI* destination) override
    {
        calls->add("copy " + sizeText(size) + " pitch " + std::to_string(pitch) +
                   (destination ? " into a rectangle" : ""));
        if (calls->failCopy)
            throw std::runtime_error("copy failed");
        calls->lastCopy.resize(std::size_t{size.width} * size.height);
        for (std::uint32_t y = 0; y < size.height; ++y)
            std::memcpy(&calls->lastCopy[y * size.width], static_cast<const char*>(source) + y * pitch, size.width * 4);
    }
    SizeU getSize() const override { return size; }

private:
    SizeU size;
    std::shared_ptr<Calls> calls;
};

class RecordingRenderer : public Renderer {
public:
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    bool failBegin = false;
    bool failFill = false;
    bool failEnd = false;

    void beginDraw() override
    {
        calls->add("begin");
        if (failBegin)
            throw std::runtime_error("begin failed");
    }
    void endDraw() override
    {
        calls->add("end");
        if (failEnd)
            throw std::runtime_error("end failed");
    }
    std::shared_ptr<Bitmap> createBitmap(const SizeU& size) override
    {
        calls->add("create " + sizeText(size));
        return std::make_shared<RecordingBitmap>(size, calls);
    }
    void drawBitmap(Bitmap& bitmap, const RectI& d) override
    {
        calls->add("draw " + sizeText(bitmap.getSize()) + " at " + std::to_string(d.left) + "," +
                   std::to_string(d.top) + "," + std::to_string(d.right) + "," + std::to_string(d.bottom));
    }
    void fillRect(const RectI& r, const ColorF& c) override
    {
        calls->add("fill " + std::to_string(r.right) + "x" + std::to_string(r.bottom) + " alpha " +
                   std::to_string(static_cast<int>(c.alpha * 10 + 0.5f)));
        if (failFill)
            throw std::runtime_error("fill failed");
    }
};

using Log = std::vector<std::string>;

class RenderOverlayTest : public ::testing::Test {
protected:
    std::shared_ptr<SharedOverlay> shared = std::make_shared<SharedOverlay>();
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    RenderOverlay overlay{shared, SizeU{64, 48}, nullptr};
    HostWindow host{RectI{4, 6, 12, 10}};
    std::vector<std::uint32_t> picture = patternPicture(8, 4, 0xFF, 1);

    void SetUp() override
    {
        host.showPicture(8, 4, picture);
        showWindow(*shared, host.id());
        overlay.setRenderer(renderer);
    }

    Log frame()
    {
        renderer->calls->log.clear();
        overlay.draw();
        return renderer->calls->log;
    }
};

TEST_F(RenderOverlayTest, FirstFrameCopiesThePictureAndClearsTheChangedFlag)
{
    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "create 8x4", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}),
              frame());
    EXPECT_EQ(picture, renderer->calls->lastCopy);
    EXPECT_FALSE(host.changedFlag());
}

TEST_F(RenderOverlayTest, UnchangedPictureIsDrawnAgainWithoutACopy)
{
    frame();
    host.rewritePicture(patternPicture(8, 4, 0xFF, 2), false);

    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "draw 8x4 at 4,6,12,10", "end"}), frame());
    EXPECT_EQ(picture, renderer->calls->lastCopy);
}

TEST_F(RenderOverlayTest, ChangedPictureIsCopiedIntoTheSameBitmap)
{
    frame();
    const auto next = patternPicture(8, 4, 0xFF, 2);
    host.rewritePicture(next, true);

    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}), frame());
    EXPECT_EQ(next, renderer->calls->lastCopy);
    EXPECT_FALSE(host.changedFlag());
}

TEST_F(RenderOverlayTest, FrameBufferOfAnotherSizeGetsANewBitmapFilledInTheSameFrame)
{
    frame();
    const auto bigger = patternPicture(10, 5, 0xFF, 3);
    host.showPicture(10, 5, bigger, false);

    EXPECT_EQ(
        (Log{"begin", "fill 64x48 alpha 6", "create 10x5", "copy 10x5 pitch 40", "draw 10x5 at 4,6,12,10", "end"}),
        frame());
    EXPECT_EQ(bigger, renderer->calls->lastCopy);
}

TEST_F(RenderOverlayTest, EmptyPictureDrawsTheDimmingOnly)
{
    for (const SizeU size : {SizeU{0, 4}, SizeU{8, 0}, SizeU{0, 0}}) {
        host.showPicture(size.width, size.height, {});
        EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "end"}), frame()) << sizeText(size);
    }
    // A picture again: a bitmap again.
    host.showPicture(8, 4, picture, false);
    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "create 8x4", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}),
              frame());
}

TEST_F(RenderOverlayTest, ZeroWindowIdDrawsTheDimmingOnlyAndDropsTheWindow)
{
    frame();
    showWindow(*shared, {});
    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "end"}), frame());

    // The window object went: showing the window again opens it anew and copies, flag or not.
    showWindow(*shared, host.id());
    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "create 8x4", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}),
              frame());
}

TEST_F(RenderOverlayTest, AnotherWindowIdOpensThatWindow)
{
    frame();
    HostWindow second{RectI{0, 0, 2, 2}};
    second.showPicture(2, 2, patternPicture(2, 2, 0xFF), false);
    showWindow(*shared, second.id());

    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "create 2x2", "copy 2x2 pitch 8", "draw 2x2 at 0,0,2,2", "end"}),
              frame());
}

TEST_F(RenderOverlayTest, NewRendererMakesAndFillsItsOwnBitmap)
{
    frame();
    auto next = std::make_shared<RecordingRenderer>();
    overlay.setRenderer(next);
    EXPECT_EQ(Log{"create 8x4"}, next->calls->log) << "bitmap made when the renderer arrives";

    overlay.draw();

    EXPECT_EQ((Log{"create 8x4", "begin", "fill 64x48 alpha 6", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}),
              next->calls->log);
    EXPECT_EQ(picture, next->calls->lastCopy);
}

TEST_F(RenderOverlayTest, SetSizeChangesTheDimmedSurface)
{
    overlay.setSize({100, 50});
    EXPECT_EQ("fill 100x50 alpha 6", frame()[1]);
}

// Each call is marked with the named mutexes another thread finds taken: O the overlay block's,
// W the window block's.
TEST_F(RenderOverlayTest, WindowIsOpenedUnderTheOverlayMutexAndDrawnOutsideBothMutexes)
{
    const std::string overlayMutex = overlayMutexName(*shared);
    const std::string windowMutex = host.mutexName();
    renderer->calls->annotate = [&] {
        return std::string("[") + (heldByAnotherThread(overlayMutex) ? "O" : "-") +
               (heldByAnotherThread(windowMutex) ? "W" : "-") + "]";
    };

    EXPECT_EQ((Log{"begin [--]", "fill 64x48 alpha 6 [--]", "create 8x4 [O-]", "copy 8x4 pitch 32 [-W]",
                   "draw 8x4 at 4,6,12,10 [--]", "end [--]"}),
              frame());

    host.showPicture(10, 5, patternPicture(10, 5, 0xFF, 3), false);
    EXPECT_EQ((Log{"begin [--]", "fill 64x48 alpha 6 [--]", "create 10x5 [-W]", "copy 10x5 pitch 40 [-W]",
                   "draw 10x5 at 4,6,12,10 [--]", "end [--]"}),
              frame());
}

TEST_F(RenderOverlayTest, FailedCopyLeavesTheChangedFlagAndTheForcedCopyForTheNextFrame)
{
    renderer->calls->failCopy = true;
    EXPECT_THROW(frame(), std::runtime_error);
    EXPECT_TRUE(host.changedFlag()) << "the flag was cleared although nothing was copied";
    renderer->calls->failCopy = false;
    frame();
    EXPECT_EQ(1, renderer->calls->count("copy")) << "the next frame copies again";
    EXPECT_FALSE(host.changedFlag());

    // A new renderer's bitmap is filled whatever the flag says, also after a failed attempt.
    auto next = std::make_shared<RecordingRenderer>();
    overlay.setRenderer(next);
    next->calls->failCopy = true;
    EXPECT_THROW(overlay.draw(), std::runtime_error);
    next->calls->failCopy = false;
    next->calls->log.clear();
    overlay.draw();
    EXPECT_EQ((Log{"begin", "fill 64x48 alpha 6", "copy 8x4 pitch 32", "draw 8x4 at 4,6,12,10", "end"}),
              next->calls->log);
}

TEST_F(RenderOverlayTest, FailedBeginDrawEndsNothing)
{
    renderer->failBegin = true;
    EXPECT_THROW(frame(), std::runtime_error);
    EXPECT_EQ(Log{"begin"}, renderer->calls->log);
}

TEST_F(RenderOverlayTest, FailureWhileDrawingStillEndsTheFrameOnceAndKeepsItsError)
{
    renderer->failFill = true;
    renderer->failEnd = true; // logged and dropped: the fill's error is the one that leaves
    try {
        frame();
        FAIL() << "the failed fill did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("fill failed", e.what());
    }
    EXPECT_EQ(1, renderer->calls->count("end"));
}

TEST_F(RenderOverlayTest, WindowBlockThatCannotBeOpenedFailsTheFrameAfterEndingIt)
{
    showWindow(*shared, Overlay::Ipc::randomId128());
    EXPECT_ANY_THROW(frame());
    EXPECT_EQ(1, renderer->calls->count("end"));
}

TEST_F(RenderOverlayTest, PictureLargerThanItsFrameBufferIsRefusedWithoutACopy)
{
    frame();
    host.rewritePicture(picture, true);
    host.writeSize(8, 400); // 3200 pixels in a block that holds 32
    EXPECT_THROW(frame(), std::runtime_error);
    EXPECT_EQ(0, renderer->calls->count("copy"));
    EXPECT_EQ(0, renderer->calls->count("create"));
}

TEST_F(RenderOverlayTest, DrawWithoutRendererThrows)
{
    overlay.reset();
    try {
        overlay.draw();
        FAIL() << "draw without a renderer did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Failed to draw object, renderer is null", e.what());
    }
}

TEST(RenderOverlayConstructionTest, EmptyOverlayBlockIsRefused)
{
    try {
        RenderOverlay overlay(nullptr, {64, 48}, nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("sharedOverlay is null", e.what());
    }
}

// The whole path down to the pixels: shared memory to bitmap to back buffer, for both renderers
// of a swap chain.
struct PixelCase {
    const char* name;
    std::shared_ptr<Renderer> (*make)(IDXGISwapChain*);
};

void PrintTo(const PixelCase& pixelCase, std::ostream* out)
{
    *out << pixelCase.name;
}

const PixelCase pixelCases[] = {
    {"D2D",
     [](IDXGISwapChain* s) -> std::shared_ptr<Renderer> {
         return std::make_shared<Overlay::Rendering::RendererD2D>(s);
     }},
    {"D3D11",
     [](IDXGISwapChain* s) -> std::shared_ptr<Renderer> {
         return std::make_shared<Overlay::Rendering::RendererD3D11>(s);
     }},
};

class RenderOverlayPixelsTest : public ::testing::TestWithParam<PixelCase> {
protected:
    // Every pixel: the picture inside its placement (4, 6, 12, 10), the dimmed game outside.
    void expectShown(const std::vector<std::uint32_t>& picture)
    {
        const Pixels pixels = device.readBackBuffer();
        for (std::uint32_t y = 0; y < 48; ++y)
            for (std::uint32_t x = 0; x < 64; ++x) {
                const bool inside = x >= 4 && x < 12 && y >= 6 && y < 10;
                const std::uint32_t expected = inside ? picture[(y - 6) * 8 + (x - 4)] : argb(0, 80, 40, 20);
                ASSERT_LE(colourDistance(pixels.at(x, y), expected), inside ? 0 : 1)
                    << GetParam().name << " (" << x << ", " << y << ") " << hex(pixels.at(x, y)) << " expected "
                    << hex(expected);
            }
    }

    void frame()
    {
        device.clear(argb(0xFF, 200, 100, 50));
        overlay.draw();
    }

    D3D11TestDevice device{64, 48};
    std::shared_ptr<SharedOverlay> shared = std::make_shared<SharedOverlay>();
    HostWindow host{RectI{4, 6, 12, 10}};
    RenderOverlay overlay{shared, SizeU{64, 48}, nullptr};
};

TEST_P(RenderOverlayPixelsTest, PictureFromSharedMemoryFollowsTheChangedFlag)
{
    const auto first = patternPicture(8, 4, 0x80, 5);
    host.showPicture(8, 4, first);
    showWindow(*shared, host.id());
    overlay.setRenderer(GetParam().make(device.swapChain()));

    frame();
    expectShown(first);
    EXPECT_FALSE(host.changedFlag());

    // Written without the flag: the bitmap keeps the picture it holds.
    const auto second = patternPicture(8, 4, 0x80, 6);
    host.rewritePicture(second, false);
    frame();
    expectShown(first);

    host.rewritePicture(second, true);
    frame();
    expectShown(second);
    EXPECT_FALSE(host.changedFlag());
}

INSTANTIATE_TEST_SUITE_P(Renderers, RenderOverlayPixelsTest, ::testing::ValuesIn(pixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
