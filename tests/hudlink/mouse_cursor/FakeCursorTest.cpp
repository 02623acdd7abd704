#include "hudlink/impl/MouseCursorHook.h"

#include "log/Core.h"
#include "log/Logger.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Overlay::MouseCursorHook;

// Stand-ins for the cursor functions, for what the system does not do here: a GetCursorPos that
// fails, a SetCursorPos that another thread calls while deactivation is inside it.
struct FakeCursor {
    BOOL getCursorPosResult = FALSE;
    std::vector<std::pair<int, int>> setCursorPosCalls;
    std::function<void()> insideSetCursorPos;
    int getCursorPosCalls = 0;
    int counter = 0;
    HCURSOR cursor = nullptr;
};

FakeCursor fake;

BOOL WINAPI fakeGetCursorPos(LPPOINT point)
{
    ++fake.getCursorPosCalls;
    if (fake.getCursorPosResult && point != nullptr)
        *point = {1, 2};
    return fake.getCursorPosResult && point != nullptr;
}

BOOL WINAPI fakeSetCursorPos(int x, int y)
{
    fake.setCursorPosCalls.emplace_back(x, y);
    if (auto inside = std::exchange(fake.insideSetCursorPos, nullptr))
        inside();
    return TRUE;
}

int WINAPI fakeShowCursor(BOOL show)
{
    return fake.counter += show ? 1 : -1;
}

HCURSOR WINAPI fakeSetCursor(HCURSOR cursor)
{
    return std::exchange(fake.cursor, cursor);
}

HCURSOR WINAPI fakeGetCursor()
{
    return fake.cursor;
}

// The hook over the stand-ins, not attached: its replacements are called directly, and its real
// calls reach the stand-ins.
class FakeCursorHook : public testing::Test {
protected:
    void SetUp() override
    {
        fake = FakeCursor{};
        hook_ = std::make_unique<MouseCursorHook>(
            GetCurrentThreadId(), Overlay::CursorFunctions{&fakeGetCursorPos, &fakeSetCursorPos, &fakeShowCursor,
                                                           &fakeSetCursor, &fakeGetCursor});
    }

    BOOL getCursorPos(POINT* point)
    {
        return reinterpret_cast<decltype(&GetCursorPos)>(hook_->getHooks()[0]->hookFunc())(point);
    }
    BOOL setCursorPos(int x, int y)
    {
        return reinterpret_cast<decltype(&SetCursorPos)>(hook_->getHooks()[1]->hookFunc())(x, y);
    }

    std::unique_ptr<MouseCursorHook> hook_;
};

TEST_F(FakeCursorHook, WithoutAKnownPositionGetCursorPosAsksTheSystemAndDeactivationMovesNothing)
{
    hook_->activate();
    ASSERT_TRUE(hook_->isActive());
    EXPECT_EQ(fake.getCursorPosCalls, 1);
    POINT point = {-7, -7};
    EXPECT_FALSE(getCursorPos(&point)) << "an unset position was reported";
    EXPECT_EQ(fake.getCursorPosCalls, 2);
    EXPECT_EQ(point.x, -7);
    hook_->deactivate();
    EXPECT_TRUE(fake.setCursorPosCalls.empty());
}

TEST_F(FakeCursorHook, AGamesSetCursorPosMakesThePositionKnown)
{
    hook_->activate();
    EXPECT_TRUE(setCursorPos(5, 6));
    EXPECT_TRUE(fake.setCursorPosCalls.empty());
    POINT point = {};
    EXPECT_TRUE(getCursorPos(&point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
    EXPECT_EQ(fake.getCursorPosCalls, 1) << "only activation asks the system";
    hook_->deactivate();
    EXPECT_EQ(fake.setCursorPosCalls, (std::vector<std::pair<int, int>>{{5, 6}}));
}

TEST_F(FakeCursorHook, AKnownPositionIsAppliedAtDeactivation)
{
    fake.getCursorPosResult = TRUE;
    hook_->activate();
    hook_->deactivate();
    EXPECT_EQ(fake.setCursorPosCalls, (std::vector<std::pair<int, int>>{{1, 2}}));
}

// A game thread's SetCursorPos that arrives while deactivation applies the saved position is
// either applied by it or reaches the system after it; it is never kept and dropped.
TEST_F(FakeCursorHook, ASetCursorPosDuringDeactivationIsNotLost)
{
    fake.getCursorPosResult = TRUE;
    hook_->activate();
    std::future<BOOL> racing;
    fake.insideSetCursorPos = [&] {
        racing = std::async(std::launch::async, [&] { return setCursorPos(7, 8); });
        // Time for the racing call to meet the active hook, if deactivation let it.
        racing.wait_for(std::chrono::milliseconds(50));
    };
    hook_->deactivate();
    EXPECT_TRUE(racing.get());
    EXPECT_FALSE(hook_->isActive());
    ASSERT_FALSE(fake.setCursorPosCalls.empty());
    EXPECT_EQ(fake.setCursorPosCalls.back(), std::make_pair(7, 8));
}

TEST_F(FakeCursorHook, ActivationMakesTheCursorVisibleWhateverTheCounter)
{
    fake.counter = -5;
    hook_->activate();
    EXPECT_EQ(fake.counter, 0);
    hook_->deactivate();
    EXPECT_EQ(fake.counter, -5);
}

// The replacements run on the game's threads and never log.
TEST(FakeCursorHookLog, SaysItHooksAndNothingMore)
{
    fake = FakeCursor{};
    const auto sink = std::make_shared<RecordingSink>(Log::Level::Trace);
    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    core->rootLogger()->addSink(sink);
    {
        MouseCursorHook hook(GetCurrentThreadId(),
                             Overlay::CursorFunctions{&fakeGetCursorPos, &fakeSetCursorPos, &fakeShowCursor,
                                                      &fakeSetCursor, &fakeGetCursor});
        hook.activate();
        hook.setCursor(7);
        hook.setCursor(3);
        for (const Overlay::Hook* record : hook.getHooks())
            EXPECT_FALSE(record->attached());
        POINT point;
        reinterpret_cast<decltype(&GetCursorPos)>(hook.getHooks()[0]->hookFunc())(&point);
        reinterpret_cast<decltype(&SetCursorPos)>(hook.getHooks()[1]->hookFunc())(1, 1);
        reinterpret_cast<decltype(&ShowCursor)>(hook.getHooks()[2]->hookFunc())(FALSE);
        reinterpret_cast<decltype(&SetCursor)>(hook.getHooks()[3]->hookFunc())(nullptr);
        reinterpret_cast<decltype(&GetCursor)>(hook.getHooks()[4]->hookFunc())();
        hook.deactivate();
    }
    EXPECT_EQ(sink->messages(), std::vector<std::wstring>{L"Hooking MouseCursor"});
    EXPECT_EQ(sink->records.at(0).level, Log::Level::Info);
    core.reset();
    Log::Core::shutdown();
}

} // namespace
