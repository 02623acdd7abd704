// The window hook with real mouse input on the display: needs the foreground and the pointer.
#include "hudlink/impl/WindowHook.h"

#include "tests/log/LogCapture.h"
#include "tests/hudlink/window/LaterMessageHook.h"
#include "tests/hudlink/window/RecordingListener.h"
#include "tests/hudlink/window/WindowThread.h"
#include "tests/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace WindowTest;
using namespace std::chrono_literals;

::testing::Environment* const logCapture = ::testing::AddGlobalTestEnvironment(new LogCaptureEnvironment);

void sendMouse(DWORD flags, int x = 0, int y = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
    }
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

void movePointer(int x, int y)
{
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
}

class WindowHookDesktopTest : public ::testing::Test {
protected:
    WindowHookDesktopTest() : thread(options()) {}

    static GameWindowOptions options()
    {
        GameWindowOptions result;
        result.visible = true;
        result.doubleClicks = true;
        return result;
    }

    void SetUp() override
    {
        hook = std::make_unique<Overlay::WindowHook>(thread.window(), false);
        hook->setListener(&listener);
        hook->installHook();
        ASSERT_TRUE(thread.sync());
        ASSERT_TRUE(listener.waitFor("onSubclassed"));
        thread.run([&] {
            // Topmost, so that the windows that tests running beside this one make meanwhile
            // stay beneath it and the pointer's moves reach it.
            SetWindowPos(thread.window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(thread.window());
            SetFocus(thread.window());
        });
        ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == thread.window(); }))
            << "the game window did not come to the foreground";
    }
    void TearDown() override
    {
        thread.run([&] { hook.reset(); });
    }

    std::vector<Call> clicks() { return listener.callsNamed("onMouseClickEvent"); }
    bool sawLeaveEvent()
    {
        for (const auto& call : listener.callsNamed("onMouseMoveEvent"))
            if (call.move.mouseLeave)
                return true;
        return false;
    }

    WindowThread thread;
    RecordingListener listener;
    std::unique_ptr<Overlay::WindowHook> hook;
};

TEST_F(WindowHookDesktopTest, ARealDoubleClickCountsOneThenTwo)
{
    // What the system hands the loop.
    LaterMessageHook system(thread);
    ASSERT_TRUE(system.installed());
    hook->setCaptureInput(true);
    movePointer(260, 220);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(waitUntil([&] { return clicks().size() >= 4; })) << clicks().size() << " click events";
    system.uninstall();

    const auto events = clicks();
    ASSERT_EQ(events.size(), 4u);
    const int counts[] = {1, 1, 2, 2};
    const bool ups[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].click.clickCount, counts[i]) << i;
        EXPECT_EQ(events[i].click.mouseUp, ups[i]) << i;
        EXPECT_EQ(events[i].click.base.point.x, 160) << i;
        EXPECT_EQ(events[i].click.base.point.y, 120) << i;
    }
    EXPECT_TRUE(system.saw(WM_LBUTTONDBLCLK)) << "the system gave no double-click message for the second press";
    EXPECT_FALSE(thread.sawMessage(WM_LBUTTONDOWN));
    EXPECT_FALSE(thread.sawMessage(WM_LBUTTONDBLCLK));
    EXPECT_FALSE(thread.sawMessage(WM_LBUTTONUP));
}

TEST_F(WindowHookDesktopTest, APointerThatLeftWhileHiddenIsTrackedAgainAfterShowing)
{
    hook->setCaptureInput(true);
    movePointer(250, 200);
    ASSERT_TRUE(listener.waitFor("onMouseMoveEvent"));

    // Hidden: the leave goes to the game and must end the tracking all the same.
    hook->setCaptureInput(false);
    movePointer(20, 20);
    ASSERT_TRUE(thread.waitFor(WM_MOUSELEAVE)) << "Wine sent no WM_MOUSELEAVE";

    hook->setCaptureInput(true);
    listener.clear();
    movePointer(260, 210);
    ASSERT_TRUE(listener.waitFor("onMouseMoveEvent"));
    movePointer(30, 30);
    EXPECT_TRUE(waitUntil([&] { return sawLeaveEvent(); })) << "no mouseLeave event after showing again";
}

} // namespace
