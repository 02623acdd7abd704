#include "hudlink/impl/rendering/RenderObject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Overlay::Rendering::Bitmap;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::Renderer;
using Overlay::Rendering::RenderObject;

class NullRenderer : public Renderer {
public:
    void beginDraw() override {}
    void endDraw() override {}
    std::shared_ptr<Bitmap> createBitmap(const Overlay::SizeU&) override { return {}; }
    void drawBitmap(Bitmap&, const Overlay::RectI&) override {}
    void fillRect(const Overlay::RectI&, const ColorF&) override {}
};

// Records every call, and which renderer it held at the time.
class RecordingObject : public RenderObject {
public:
    std::vector<std::string> calls;
    std::vector<Renderer*> heldAtCall;

    Renderer* held() const { return renderer.get(); }

protected:
    void onDraw() override { record("draw"); }
    void createResources() override { record("create"); }
    void releaseResources() override { record("release"); }

private:
    void record(const char* call)
    {
        calls.push_back(call);
        heldAtCall.push_back(renderer.get());
    }
};

TEST(RenderObjectTest, DrawWithoutRendererThrowsAndDrawsNothing)
{
    RecordingObject object;
    try {
        object.draw();
        FAIL() << "draw without a renderer did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Failed to draw object, renderer is null", e.what());
    }
    EXPECT_TRUE(object.calls.empty());
}

TEST(RenderObjectTest, NewRendererReleasesWithOldThenCreatesWithNew)
{
    auto first = std::make_shared<NullRenderer>();
    auto second = std::make_shared<NullRenderer>();
    RecordingObject object;

    object.setRenderer(first);
    object.setRenderer(second);
    object.draw();

    EXPECT_EQ((std::vector<std::string>{"release", "create", "release", "create", "draw"}), object.calls);
    EXPECT_EQ((std::vector<Renderer*>{nullptr, first.get(), first.get(), second.get(), second.get()}),
              object.heldAtCall);
    EXPECT_EQ(1, first.use_count()) << "the old renderer is still held";
}

TEST(RenderObjectTest, SameRendererAgainReleasesAndCreatesNothing)
{
    auto renderer = std::make_shared<NullRenderer>();
    RecordingObject object;
    object.setRenderer(renderer);
    object.calls.clear();

    object.setRenderer(renderer);

    EXPECT_TRUE(object.calls.empty());
}

TEST(RenderObjectTest, ResetReleasesThenDropsTheRenderer)
{
    auto renderer = std::make_shared<NullRenderer>();
    RecordingObject object;
    object.setRenderer(renderer);
    object.calls.clear();
    object.heldAtCall.clear();

    object.reset();

    EXPECT_EQ(std::vector<std::string>{"release"}, object.calls);
    EXPECT_EQ(std::vector<Renderer*>{renderer.get()}, object.heldAtCall);
    EXPECT_EQ(nullptr, object.held());
    EXPECT_THROW(object.draw(), std::runtime_error);
}

TEST(RenderObjectTest, EmptyRendererIsAcceptedAndLeavesNoRenderer)
{
    RecordingObject object;
    object.setRenderer(std::make_shared<NullRenderer>());
    object.setRenderer(nullptr);
    EXPECT_EQ(nullptr, object.held());
    EXPECT_THROW(object.draw(), std::runtime_error);
}

} // namespace
