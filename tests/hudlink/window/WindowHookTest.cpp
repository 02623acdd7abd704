// The window hook on a real game window whose thread runs an ordinary message loop.
#include "err/CodeBasedError.h"
#include "hudlink/impl/SystemInput.h"
#include "hudlink/impl/WindowHook.h"
#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"

#include "tests/log/LogCapture.h"
#include "tests/hudlink/window/LaterMessageHook.h"
#include "tests/hudlink/window/RecordingMessageHooking.h"
#include "tests/hudlink/window/RecordingListener.h"
#include "tests/hudlink/window/RecordingSubclassing.h"
#include "tests/hudlink/window/WindowThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using namespace WindowTest;
using Overlay::Ipc::Stub::KeyEventType;

::testing::Environment* const logCapture = ::testing::AddGlobalTestEnvironment(new LogCaptureEnvironment);

const LPARAM autoRepeat = 1 << 30;

class WindowHookTest : public ::testing::Test {
protected:
    void start(bool hotkeysEnabled = true)
    {
        hook = std::make_unique<Overlay::WindowHook>(thread.window(), hotkeysEnabled, subclassing,
                                                     Overlay::SystemInput::get(), hooking);
        hook->setListener(&listener);
        hook->installHook();
        ASSERT_TRUE(thread.sync());
        ASSERT_TRUE(listener.waitFor("onSubclassed"));
    }
    void TearDown() override
    {
        if (hook)
            thread.run([&] { hook.reset(); });
    }

    // Posts a message and waits until the loop has removed it and whatever it queued.
    void deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, HWND window = nullptr)
    {
        listener.clear();
        thread.clearReceived();
        ASSERT_TRUE(PostMessageW(window ? window : thread.window(), message, wParam, lParam));
        ASSERT_TRUE(thread.sync());
        ASSERT_TRUE(thread.sync());
    }

    WindowThread thread;
    RecordingListener listener;
    RecordingSubclassing subclassing;
    RecordingMessageHooking hooking;
    std::unique_ptr<Overlay::WindowHook> hook;
};

TEST_F(WindowHookTest, SubclassesFromTheWindowThreadAtTheFirstRemovedMessage)
{
    start();
    EXPECT_TRUE(hook->isSubclassed());
    EXPECT_EQ(subclassing.installs(), std::vector<DWORD>{thread.threadId()});
    const auto subclassed = listener.callsNamed("onSubclassed");
    ASSERT_EQ(subclassed.size(), 1u);
    EXPECT_TRUE(subclassed[0].ok);
    EXPECT_EQ(subclassed[0].threadId, thread.threadId());
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"Hooking Window"));

    thread.run(
        [&] { SetWindowPos(thread.window(), nullptr, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); });
    const auto moved = listener.callsNamed("onWindowMoved");
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved[0].threadId, thread.threadId());
}

// The window's thread waits in GetMessage with nothing queued: the hook's own WM_NULL wakes it.
TEST_F(WindowHookTest, AnIdleWindowThreadIsSubclassedWithoutAMessageOfItsOwn)
{
    hook =
        std::make_unique<Overlay::WindowHook>(thread.window(), true, subclassing, Overlay::SystemInput::get(), hooking);
    hook->setListener(&listener);
    hook->installHook();
    EXPECT_TRUE(listener.waitFor("onSubclassed")) << "the window's thread never ran the message hook";
    EXPECT_TRUE(hook->isSubclassed());
    EXPECT_TRUE(thread.waitFor(WM_NULL)) << "the game's window procedure gets the WM_NULL, which it ignores";
}

TEST_F(WindowHookTest, AFailedSubclassIsLoggedReportedAndRemovesTheMessageHook)
{
    subclassing.failInstall = true;
    start();
    EXPECT_FALSE(hook->isSubclassed());
    const auto subclassed = listener.callsNamed("onSubclassed");
    ASSERT_EQ(subclassed.size(), 1u);
    EXPECT_FALSE(subclassed[0].ok);
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"Failed to subclass window: 5")) << LogCapture::instance().text();

    hook->setCaptureInput(true);
    deliver(WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(thread.sawMessage(WM_KEYDOWN)) << "the message hook is still installed";
    EXPECT_TRUE(listener.calls().empty());
    EXPECT_EQ(subclassing.installs().size(), 1u) << "subclassing was tried again";
}

// The window's thread may take a message, fail to subclass and give up before SetWindowsHookExW
// has handed its caller the handle: the hook is removed all the same, once, and nothing is tried
// again.
TEST_F(WindowHookTest, AFailedSubclassBeforeTheHandleIsStoredStillRemovesTheHookOnce)
{
    subclassing.failInstall = true;
    hooking.beforeReturn = [&] {
        PostMessageW(thread.window(), WM_NULL, 0, 0);
        EXPECT_TRUE(listener.waitFor("onSubclassed")) << "the hook did not run before its handle was returned";
    };
    LogCapture::instance().clear();
    ASSERT_NO_FATAL_FAILURE(start());
    hooking.beforeReturn = nullptr;
    EXPECT_EQ(listener.callsNamed("onSubclassed").size(), 1u);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(deliver(WM_KEYDOWN, VK_F5, 0));

    ASSERT_EQ(hooking.installs().size(), 1u);
    EXPECT_EQ(hooking.removes(), hooking.installs()) << "the message hook was not removed exactly once";
    EXPECT_EQ(subclassing.installs().size(), 1u) << "subclassing was tried again";
    EXPECT_EQ(LogCapture::instance().count("ERROR Failed to subclass window: 5"), 1u) << LogCapture::instance().text();
    hook->setCaptureInput(true);
    ASSERT_NO_FATAL_FAILURE(deliver(WM_KEYDOWN, VK_F5, 0));
    EXPECT_TRUE(thread.sawMessage(WM_KEYDOWN)) << "the message hook is still installed";
    EXPECT_TRUE(listener.calls().empty());

    // A handle left stored would be removed again here, when it may belong to another hook.
    thread.run([&] { hook.reset(); });
    EXPECT_EQ(hooking.removes(), hooking.installs()) << "the hook's end removed the message hook again";
}

// The window's thread runs the hook, is subclassed and resizes before the installing thread has
// its handle back: the re-installed hook is the one that stays, and only one sees each message.
TEST_F(WindowHookTest, AResizeBeforeTheHandleIsStoredLeavesOneMessageHook)
{
    bool first = true;
    hooking.beforeReturn = [&] {
        if (!std::exchange(first, false))
            return; // the window thread's own re-install
        PostMessageW(thread.window(), WM_NULL, 0, 0);
        EXPECT_TRUE(listener.waitFor("onSubclassed")) << "the hook did not run before its handle was returned";
        SendMessageW(thread.window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    };
    ASSERT_NO_FATAL_FAILURE(start());
    hooking.beforeReturn = nullptr;
    const auto installs = hooking.installs();
    ASSERT_EQ(installs.size(), 2u) << "the resize re-installs the hook";
    EXPECT_EQ(hooking.removes(), std::vector<HHOOK>{installs[0]}) << "the first hook goes, the second stays";

    hook->setCaptureInput(true);
    ASSERT_NO_FATAL_FAILURE(deliver(WM_KEYDOWN, VK_F5, 0));
    EXPECT_EQ(listener.callsNamed("onKeyEvent").size(), 1u) << "a key seen by two hooks";
    EXPECT_FALSE(thread.sawMessage(WM_KEYDOWN));
}

struct DispositionCase {
    const char* what;
    UINT message;
    WPARAM wParam;
    const char* event; // nullptr: no event
    bool gameSees;
};

TEST_F(WindowHookTest, WhileCapturedInputIsWithheldAndTranslatedOrPassedByMessage)
{
    start();
    hook->setCaptureInput(true);
    const DispositionCase cases[] = {
        {"WM_NCHITTEST", WM_NCHITTEST, 0, nullptr, false},
        {"WM_NCMOUSEMOVE", WM_NCMOUSEMOVE, 0, nullptr, false},
        {"WM_NCLBUTTONDOWN", WM_NCLBUTTONDOWN, 0, nullptr, false},
        {"WM_NCMBUTTONDBLCLK", WM_NCMBUTTONDBLCLK, 0, nullptr, false},
        {"WM_NCXBUTTONDOWN", WM_NCXBUTTONDOWN, 0, nullptr, false},
        {"WM_NCXBUTTONUP", WM_NCXBUTTONUP, 0, nullptr, false},
        {"WM_NCXBUTTONDBLCLK", WM_NCXBUTTONDBLCLK, 0, nullptr, false},
        {"WM_XBUTTONDOWN", WM_XBUTTONDOWN, 0, nullptr, false},
        {"WM_XBUTTONUP", WM_XBUTTONUP, 0, nullptr, false},
        {"WM_XBUTTONDBLCLK", WM_XBUTTONDBLCLK, 0, nullptr, false},
        {"WM_MOUSEHWHEEL", WM_MOUSEHWHEEL, 0, nullptr, false},
        {"WM_NCMOUSEHOVER", WM_NCMOUSEHOVER, 0, nullptr, false},
        {"WM_MOUSEHOVER", WM_MOUSEHOVER, 0, nullptr, false},
        // The hidden window is not under the pointer.
        {"WM_MOUSEWHEEL elsewhere", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), nullptr, false},
        {"WM_KEYDOWN", WM_KEYDOWN, VK_F5, "onKeyEvent", false},
        {"WM_KEYUP", WM_KEYUP, VK_F5, "onKeyEvent", false},
        {"WM_CHAR", WM_CHAR, 'q', "onKeyEvent", false},
        {"WM_SYSKEYDOWN", WM_SYSKEYDOWN, VK_F6, "onKeyEvent", false},
        {"WM_SYSKEYUP", WM_SYSKEYUP, VK_F6, "onKeyEvent", false},
        {"WM_SYSCHAR", WM_SYSCHAR, 'q', "onKeyEvent", false},
        {"WM_MOUSEMOVE", WM_MOUSEMOVE, 0, "onMouseMoveEvent", false},
        {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, MK_LBUTTON, "onMouseClickEvent", false},
        {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK, MK_LBUTTON, "onMouseClickEvent", false},
        {"WM_LBUTTONUP", WM_LBUTTONUP, 0, "onMouseClickEvent", false},
        {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, MK_RBUTTON, "onMouseClickEvent", false},
        {"WM_RBUTTONDBLCLK", WM_RBUTTONDBLCLK, MK_RBUTTON, "onMouseClickEvent", false},
        {"WM_RBUTTONUP", WM_RBUTTONUP, 0, "onMouseClickEvent", false},
        {"WM_MBUTTONDOWN", WM_MBUTTONDOWN, MK_MBUTTON, "onMouseClickEvent", false},
        {"WM_MBUTTONDBLCLK", WM_MBUTTONDBLCLK, MK_MBUTTON, "onMouseClickEvent", false},
        {"WM_MBUTTONUP", WM_MBUTTONUP, 0, "onMouseClickEvent", false},
        {"WM_MOUSELEAVE", WM_MOUSELEAVE, 0, "onMouseMoveEvent", false},
        {"WM_DEADCHAR", WM_DEADCHAR, '^', nullptr, true},
        {"WM_SYSDEADCHAR", WM_SYSDEADCHAR, '^', nullptr, true},
        {"0xAA, between the non-client ranges", 0xAA, 0, nullptr, true},
        {"WM_USER", WM_USER + 5, 0, nullptr, true},
    };
    for (const auto& c : cases) {
        deliver(c.message, c.wParam, 0);
        EXPECT_EQ(thread.sawMessage(c.message), c.gameSees) << c.what;
        const auto calls = listener.names();
        if (c.event) {
            ASSERT_FALSE(calls.empty()) << c.what << ": no event";
            EXPECT_EQ(calls[0], c.event) << c.what;
        } else {
            EXPECT_TRUE(calls.empty()) << c.what << ": " << calls[0];
        }
    }

    hook->setCaptureInput(false);
    for (const auto& c : cases) {
        deliver(c.message, c.wParam, 0);
        EXPECT_TRUE(thread.sawMessage(c.message)) << c.what << " withheld while not captured";
        EXPECT_TRUE(listener.calls().empty()) << c.what << " translated while not captured";
    }
}

TEST_F(WindowHookTest, ACapturedKeyPressGivesRawKeyDownThenItsCharacter)
{
    start();
    hook->setCaptureInput(true);
    thread.setKeys({VK_SHIFT, VK_LSHIFT});
    deliver(WM_KEYDOWN, 'A', 0x001E0001);
    const auto keys = listener.callsNamed("onKeyEvent");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.type, KeyEventType::KEYEVENT_RAWKEYDOWN);
    EXPECT_EQ(keys[0].key.windowsKeyCode, 'A');
    EXPECT_EQ(keys[1].key.type, KeyEventType::KEYEVENT_CHAR);
    EXPECT_EQ(keys[1].key.windowsKeyCode, 'A');
    EXPECT_EQ(keys[0].key.modifiers & Overlay::Ipc::Stub::EventFlags::EVENTFLAG_SHIFT_DOWN,
              Overlay::Ipc::Stub::EventFlags::EVENTFLAG_SHIFT_DOWN);
    EXPECT_FALSE(thread.sawMessage(WM_KEYDOWN));
    EXPECT_FALSE(thread.sawMessage(WM_CHAR));
}

TEST_F(WindowHookTest, EscapeWhileCapturedIsReportedThenTranslated)
{
    start();
    hook->setCaptureInput(true);
    deliver(WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    const auto calls = listener.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "onEscape");
    EXPECT_EQ(calls[1].name, "onKeyEvent");
    EXPECT_EQ(calls[1].key.windowsKeyCode, VK_ESCAPE);
    EXPECT_FALSE(thread.sawMessage(WM_KEYDOWN));
}

struct HotkeyCase {
    const char* what;
    std::initializer_list<int> keys;
    WPARAM key;
    LPARAM lParam;
    bool captured;
    const char* expected; // the first listener call, nullptr for none
    bool gameSees;
};

class HotkeyTest : public WindowHookTest {
protected:
    void runCases(std::initializer_list<HotkeyCase> cases)
    {
        for (const auto& c : cases) {
            thread.setKeys(c.keys);
            hook->setCaptureInput(c.captured);
            deliver(WM_KEYDOWN, c.key, c.lParam);
            const auto names = listener.names();
            if (c.expected) {
                ASSERT_FALSE(names.empty()) << c.what;
                EXPECT_EQ(names[0], c.expected) << c.what;
            } else {
                EXPECT_TRUE(names.empty()) << c.what << ": " << names[0];
            }
            EXPECT_EQ(thread.sawMessage(WM_KEYDOWN), c.gameSees) << c.what;
        }
    }
};

TEST_F(HotkeyTest, ShiftTabAndCtrlSpaceToggleWhetherCapturedOrNotButNotWhenRepeated)
{
    start(true);
    runCases({
        {"Shift+Tab", {VK_SHIFT}, VK_TAB, 0, false, "onShiftTab", false},
        {"Shift+Tab while captured", {VK_SHIFT}, VK_TAB, 0, true, "onShiftTab", false},
        {"Ctrl+Space", {VK_CONTROL}, VK_SPACE, 0, false, "onCtrlSpace", false},
        {"Ctrl+Space while captured", {VK_CONTROL}, VK_SPACE, 0, true, "onCtrlSpace", false},
        {"held Ctrl+Space repeats", {VK_CONTROL}, VK_SPACE, autoRepeat, false, nullptr, true},
        {"held Ctrl+Space repeats while captured", {VK_CONTROL}, VK_SPACE, autoRepeat, true, "onKeyEvent", false},
        {"Tab alone", {}, VK_TAB, 0, false, nullptr, true},
        {"Ctrl+Tab", {VK_CONTROL}, VK_TAB, 0, false, nullptr, true},
        {"Shift+Space", {VK_SHIFT}, VK_SPACE, 0, false, nullptr, true},
    });
}

TEST_F(HotkeyTest, WithHotkeysOffShiftTabIsAnOrdinaryKey)
{
    start(false);
    runCases({
        {"Shift+Tab", {VK_SHIFT}, VK_TAB, 0, false, nullptr, true},
        {"Shift+Tab while captured", {VK_SHIFT}, VK_TAB, 0, true, "onKeyEvent", false},
        {"Ctrl+Space", {VK_CONTROL}, VK_SPACE, 0, false, nullptr, true},
    });
}

TEST_F(WindowHookTest, PeekedMessagesAreNeverTouched)
{
    start();
    hook->setCaptureInput(true);
    MSG peeked{};
    BOOL found = FALSE;
    std::vector<std::string> callsWhilePeeking;
    listener.clear();
    thread.run([&] {
        PostMessageW(thread.window(), WM_KEYDOWN, VK_F7, 0);
        found = PeekMessageW(&peeked, thread.window(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
        callsWhilePeeking = listener.names();
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(peeked.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(peeked.hwnd, thread.window());
    EXPECT_TRUE(callsWhilePeeking.empty());
    ASSERT_TRUE(thread.sync());
    EXPECT_FALSE(listener.callsNamed("onKeyEvent").empty()) << "the removal was not translated";
}

TEST_F(WindowHookTest, MessagesForChildWindowsArePassedUnchanged)
{
    start();
    const HWND child = thread.createChild();
    ASSERT_TRUE(child);
    hook->setCaptureInput(true);
    for (UINT message : {WM_KEYDOWN, WM_LBUTTONDOWN, WM_NCHITTEST}) {
        deliver(message, VK_F8, 0, child);
        EXPECT_TRUE(thread.sawMessage(message, child)) << message;
        EXPECT_TRUE(listener.calls().empty()) << message;
    }
}

TEST_F(WindowHookTest, SetCursorAndRawInputReachTheGameOnlyWhileNotCaptured)
{
    start();
    for (bool captured : {true, false}) {
        hook->setCaptureInput(captured);
        thread.clearReceived();
        SendMessageW(thread.window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(thread.window()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        SendMessageW(thread.window(), WM_INPUT, RIM_INPUT, 0);
        EXPECT_EQ(thread.sawMessage(WM_SETCURSOR), !captured) << captured;
        EXPECT_EQ(thread.sawMessage(WM_INPUT), !captured) << captured;
    }
}

// The windows whose WM_INPUT reached the system's DefWindowProcW, seen through a hook on it: the
// subclass procedure calls it directly, past the game's window procedure.
class RawInputDefaults {
public:
    RawInputDefaults() : hook_(&::DefWindowProcW, &replacement, "DefWindowProcW")
    {
        current = this;
        Overlay::attachHooks({&hook_});
    }
    ~RawInputDefaults()
    {
        hook_.detach();
        current = nullptr;
    }

    bool attached() const { return hook_.attached(); }
    std::vector<HWND> windows()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return windows_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        windows_.clear();
    }

private:
    static LRESULT WINAPI replacement(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INPUT) {
            std::lock_guard<std::mutex> lock(current->mutex_);
            current->windows_.push_back(window);
        }
        return reinterpret_cast<decltype(&::DefWindowProcW)>(current->hook_.realFunc())(window, message, wParam,
                                                                                        lParam);
    }

    static inline RawInputDefaults* current = nullptr;
    Overlay::Hook hook_;
    std::mutex mutex_;
    std::vector<HWND> windows_;
};

TEST_F(WindowHookTest, RawInputPostedWhileCapturedPassesTheMessageHookAndGoesPastTheGameToTheDefault)
{
    RawInputDefaults defaults;
    ASSERT_TRUE(defaults.attached());
    start();
    for (bool captured : {true, false}) {
        hook->setCaptureInput(captured);
        defaults.clear();
        deliver(WM_INPUT, RIM_INPUT, 0);
        EXPECT_EQ(thread.sawMessage(WM_INPUT), !captured) << captured;
        // While not captured the game's procedure passes it on itself.
        EXPECT_EQ(defaults.windows(), std::vector<HWND>{thread.window()}) << captured;
    }
}

TEST_F(WindowHookTest, ASizeChangeReportsAndPutsTheMessageHookFirstAgain)
{
    start();
    hook->setCaptureInput(true);
    LaterMessageHook later(thread);
    ASSERT_TRUE(later.installed());

    deliver(WM_KEYDOWN, VK_F9, 0);
    EXPECT_TRUE(later.saw(WM_KEYDOWN)) << "the later hook should run first";
    EXPECT_FALSE(listener.callsNamed("onKeyEvent").empty());

    thread.run(
        [&] { SetWindowPos(thread.window(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); });
    EXPECT_FALSE(listener.callsNamed("onWindowResized").empty());
    later.clear();
    deliver(WM_KEYDOWN, VK_F9, 0);
    EXPECT_FALSE(later.saw(WM_KEYDOWN)) << "the window hook was not installed again ahead of the later hook";
    EXPECT_FALSE(listener.callsNamed("onKeyEvent").empty());
    EXPECT_FALSE(thread.sawMessage(WM_KEYDOWN));
}

TEST_F(WindowHookTest, TheWindowsDestructionIsReportedOnceAndEndsTheHook)
{
    start();
    listener.clear();
    thread.run([&] { DestroyWindow(thread.window()); });
    const auto destroyed = listener.callsNamed("onWindowDestroyed");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].threadId, thread.threadId());
    EXPECT_EQ(subclassing.removes(), std::vector<DWORD>{thread.threadId()});
    EXPECT_THROW(hook->getClientRect(), std::system_error);
}

TEST_F(WindowHookTest, AListenerFailureInTheSubclassIsReportedAsAHookErrorAndLogged)
{
    start();
    listener.throwOnMove = true;
    listener.clear();
    thread.run(
        [&] { SetWindowPos(thread.window(), nullptr, 140, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); });
    const auto names = listener.names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "onWindowMoved");
    EXPECT_EQ(names[1], "onHookError");
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"move failed")) << LogCapture::instance().text();
}

TEST_F(WindowHookTest, GivesTheClientAreaInClientAndScreenCoordinates)
{
    start();
    const Overlay::RectI client = hook->getClientRect();
    EXPECT_EQ(client, (Overlay::RectI{0, 0, 320, 240}));
    EXPECT_EQ(hook->clientToScreen(client), (Overlay::RectI{100, 100, 420, 340}));
}

TEST(WindowHookConstruction, ANullWindowAndASecondHookAreRefused)
{
    try {
        Overlay::WindowHook hook(nullptr, true);
        ADD_FAILURE() << "a null window was accepted";
    } catch (const Err::CodeBasedError<Err::SystemError_t>& error) {
        EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_NE(std::string(error.what()).find("Window handle is null"), std::string::npos) << error.what();
    }
    WindowThread thread;
    {
        Overlay::WindowHook first(thread.window(), true);
        try {
            Overlay::WindowHook second(thread.window(), true);
            ADD_FAILURE() << "a second hook was made";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Overlay::SingleInstance<class Overlay::WindowHook>::SingleInstance");
        }
    }
    // The first one's end frees the place.
    EXPECT_NO_THROW(Overlay::WindowHook(thread.window(), true));
}

} // namespace
