#include "hudlink/impl/MouseCursorHook.h"

#include "hudlink/impl/RealFunction.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "tests/hudlink/mouse_cursor/ForegroundWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using Overlay::MouseCursorHook;
using Overlay::realFunction;

HCURSOR systemCursor(WORD id)
{
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
}

const HCURSOR arrow = systemCursor(32512);
const HCURSOR cross = systemCursor(32515);
const HCURSOR hand = systemCursor(32649);
const HCURSOR ibeam = systemCursor(32513);

// The hook on the real cursor functions, attached, emulating this thread (the window's).
class RealCursor : public testing::Test {
protected:
    static void SetUpTestSuite() { window_ = std::make_unique<CursorTest::ForegroundWindow>(); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(window_->isForeground()) << "the test window must be in the foreground";
        hook_ = std::make_unique<MouseCursorHook>(GetCurrentThreadId());
        Overlay::attachHooks(hook_->getHooks());
        ASSERT_TRUE(Overlay::allAttached(hook_->getHooks()));
        setRealCounter(0);
        realSetCursor(arrow);
        ASSERT_TRUE(realSetCursorPos(100, 100));
    }

    void TearDown() override
    {
        hook_->deactivate();
        setRealCounter(0);
        hook_.reset();
    }

    Overlay::Hook& record(std::size_t index) { return *hook_->getHooks().at(index); }

    // The real functions, through the hooks' trampolines.
    BOOL realGetCursorPos(POINT* point) { return realFunction<decltype(&GetCursorPos)>(record(0))(point); }
    BOOL realSetCursorPos(int x, int y) { return realFunction<decltype(&SetCursorPos)>(record(1))(x, y); }
    int realShowCursor(BOOL show) { return realFunction<decltype(&ShowCursor)>(record(2))(show); }
    HCURSOR realSetCursor(HCURSOR cursor) { return realFunction<decltype(&SetCursor)>(record(3))(cursor); }
    HCURSOR realGetCursor() { return realFunction<decltype(&GetCursor)>(record(4))(); }

    int realCounter()
    {
        const int counter = realShowCursor(TRUE) - 1;
        realShowCursor(FALSE);
        return counter;
    }

    void setRealCounter(int value)
    {
        int counter = realCounter();
        while (counter < value)
            counter = realShowCursor(TRUE);
        while (counter > value)
            counter = realShowCursor(FALSE);
    }

    POINT realPosition()
    {
        POINT point = {-1, -1};
        EXPECT_TRUE(realGetCursorPos(&point));
        return point;
    }

    static CURSORINFO cursorInfo()
    {
        CURSORINFO info = {};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetCursorInfo(&info));
        return info;
    }

    static bool cursorShowing() { return (cursorInfo().flags & CURSOR_SHOWING) != 0; }

    static inline std::unique_ptr<CursorTest::ForegroundWindow> window_;
    std::unique_ptr<MouseCursorHook> hook_;
};

TEST_F(RealCursor, HooksTheFiveFunctionsOfWhichTwoAreMandatory)
{
    const Overlay::HookList hooks = hook_->getHooks();
    const char* names[] = {"GetCursorPos", "SetCursorPos", "ShowCursor", "SetCursor", "GetCursor"};
    ASSERT_EQ(hooks.size(), 5u);
    for (std::size_t i = 0; i < hooks.size(); ++i)
        EXPECT_EQ(hooks[i]->name(), names[i]);
    EXPECT_EQ(hook_->getMandatoryHooks(), (Overlay::HookList{hooks[1], hooks[2]}));

    try {
        MouseCursorHook second;
        ADD_FAILURE() << "a second object was built";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Overlay::SingleInstance<class Overlay::MouseCursorHook>::SingleInstance");
    }
}

TEST_F(RealCursor, InactiveCallsReachTheRealCursor)
{
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(realCounter(), -1);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(realGetCursor(), cross);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_TRUE(SetCursorPos(120, 130));
    POINT point = {};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 120);
    EXPECT_EQ(point.y, 130);
    EXPECT_EQ(realPosition().x, 120);
    EXPECT_FALSE(hook_->isActive());
}

// The real counter before activation and the game's ShowCursor calls while active; deactivation
// leaves the real counter where the game's calls would have taken it.
TEST_F(RealCursor, DeactivationRestoresTheDisplayCounter)
{
    struct CounterCase {
        int before;
        int shows;
        int hides;
    };
    const CounterCase cases[] = {{-1, 0, 0}, {-1, 2, 0}, {-1, 0, 1}, {0, 0, 0}, {2, 1, 3}, {-3, 1, 0}};
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << ", shows " << c.shows << ", hides " << c.hides);
        setRealCounter(c.before);
        hook_->activate();
        ASSERT_TRUE(hook_->isActive());
        EXPECT_GE(realCounter(), 0);
        EXPECT_TRUE(cursorShowing());

        int expected = c.before;
        for (int i = 0; i < c.shows; ++i)
            EXPECT_EQ(ShowCursor(TRUE), ++expected);
        for (int i = 0; i < c.hides; ++i)
            EXPECT_EQ(ShowCursor(FALSE), --expected);
        EXPECT_GE(realCounter(), 0) << "the game's calls reached the real counter";

        hook_->deactivate();
        EXPECT_FALSE(hook_->isActive());
        EXPECT_EQ(realCounter(), expected);
        EXPECT_EQ(cursorShowing(), expected >= 0);
    }
}

TEST_F(RealCursor, TheGamesCursorShapeIsKeptAsideAndAppliedAtDeactivation)
{
    realSetCursor(cross);
    hook_->activate();
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(SetCursor(ibeam), cross);
    EXPECT_EQ(SetCursor(hand), ibeam);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(realGetCursor(), cross) << "the game's SetCursor reached the real cursor";

    hook_->deactivate();
    EXPECT_EQ(realGetCursor(), hand);
    EXPECT_EQ(cursorInfo().hCursor, hand);
}

TEST_F(RealCursor, ThePositionIsEmulatedWhileActive)
{
    hook_->activate();
    POINT point = {};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 100);
    EXPECT_EQ(point.y, 100);

    // The player moves the real cursor; the game sets its own position.
    ASSERT_TRUE(realSetCursorPos(300, 250));
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 100) << "the game saw the player's move";
    EXPECT_TRUE(SetCursorPos(10, 20));
    EXPECT_EQ(realPosition().x, 300) << "the game's SetCursorPos moved the real cursor";
    EXPECT_EQ(realPosition().y, 250);
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    EXPECT_FALSE(GetCursorPos(nullptr));

    hook_->deactivate();
    EXPECT_EQ(realPosition().x, 10);
    EXPECT_EQ(realPosition().y, 20);
}

TEST_F(RealCursor, DeactivationPutsThePositionBackWhenTheGameSetNone)
{
    hook_->activate();
    ASSERT_TRUE(realSetCursorPos(300, 250));
    hook_->deactivate();
    EXPECT_EQ(realPosition().x, 100);
    EXPECT_EQ(realPosition().y, 100);
}

// The position is the game's on every thread; counter and shape only on the window thread.
TEST_F(RealCursor, OtherThreadsShareThePositionButNotTheCounterOrShape)
{
    realSetCursor(cross);
    // An emulated counter that a fresh thread's real counter cannot match.
    setRealCounter(-3);
    hook_->activate();
    const int emulated = ShowCursor(TRUE);

    int otherShow = 0, otherRealShow = 0;
    HCURSOR otherGet = nullptr, otherRealGet = nullptr, otherSet = nullptr, otherRealSetBack = nullptr;
    BOOL otherSetPos = FALSE;
    std::thread other([&] {
        otherShow = ShowCursor(FALSE);
        otherRealShow = realShowCursor(TRUE);
        otherGet = GetCursor();
        otherRealGet = realGetCursor();
        otherSet = SetCursor(ibeam);
        otherRealSetBack = realSetCursor(otherRealGet);
        otherSetPos = SetCursorPos(30, 40);
    });
    other.join();

    EXPECT_EQ(otherRealShow, otherShow + 1) << "the other thread's ShowCursor was emulated";
    EXPECT_NE(otherGet, cross) << "the other thread got the window thread's saved shape";
    EXPECT_EQ(otherGet, otherRealGet);
    EXPECT_EQ(otherSet, otherRealGet);
    EXPECT_EQ(otherRealSetBack, ibeam) << "the other thread's SetCursor did not reach its real cursor";
    EXPECT_TRUE(otherSetPos);

    EXPECT_EQ(ShowCursor(TRUE), emulated + 1);
    EXPECT_EQ(GetCursor(), cross);
    POINT point = {};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(realPosition().x, 100);
    hook_->deactivate();
    EXPECT_EQ(realPosition().x, 30);
    EXPECT_EQ(realPosition().y, 40);
}

TEST_F(RealCursor, NoThreadIsEmulatedUntilTheWindowThreadIsKnown)
{
    hook_->setWindowThread(0);
    realSetCursor(cross);
    hook_->activate();
    const int counter = realCounter();
    EXPECT_EQ(ShowCursor(TRUE), counter + 1);
    EXPECT_EQ(SetCursor(hand), cross);
    EXPECT_EQ(realGetCursor(), hand);
    EXPECT_TRUE(SetCursorPos(50, 60));
    EXPECT_EQ(realPosition().x, 100) << "the position is emulated on every thread";
    hook_->setWindowThread(GetCurrentThreadId());
    EXPECT_EQ(ShowCursor(TRUE), 1);
    hook_->deactivate();
}

TEST_F(RealCursor, CursorKindsShowTheHostsShape)
{
    hook_->setCursor(3);
    EXPECT_EQ(realGetCursor(), arrow) << "an inactive hook applied a kind";

    hook_->activate();
    hook_->setCursor(7);
    EXPECT_FALSE(cursorShowing());
    EXPECT_LT(realCounter(), 0);

    // The kind set while inactive was not recorded, so 3 is applied now.
    hook_->setCursor(3);
    EXPECT_EQ(realGetCursor(), hand);
    EXPECT_TRUE(cursorShowing());
    EXPECT_EQ(cursorInfo().hCursor, hand);

    realSetCursor(cross);
    hook_->setCursor(3);
    EXPECT_EQ(realGetCursor(), cross) << "the same kind again was applied again";

    hook_->setCursor(15);
    EXPECT_EQ(realGetCursor(), arrow);
    hook_->setCursor(5);
    EXPECT_EQ(realGetCursor(), ibeam);
    hook_->setCursor(40);
    EXPECT_EQ(realGetCursor(), arrow);

    hook_->setCursor(7);
    hook_->deactivate();
    EXPECT_EQ(realCounter(), 0);
    EXPECT_EQ(realGetCursor(), arrow);

    // Deactivation forgets the kind: the same kind applies again after the next activation.
    hook_->activate();
    hook_->setCursor(7);
    EXPECT_FALSE(cursorShowing());
    hook_->deactivate();
    EXPECT_TRUE(cursorShowing());
}

TEST_F(RealCursor, TheDestructorOfAnActiveHookRestoresTheCursor)
{
    realSetCursor(cross);
    setRealCounter(-1);
    hook_->activate();
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_TRUE(SetCursorPos(70, 80));
    hook_->setCursor(3);
    hook_.reset();

    EXPECT_EQ(ShowCursor(TRUE), -1) << "the counter was not restored";
    ShowCursor(FALSE);
    EXPECT_EQ(GetCursor(), cross);
    POINT point = {};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 70);
    EXPECT_EQ(point.y, 80);
    hook_ = std::make_unique<MouseCursorHook>(GetCurrentThreadId());
}

} // namespace
