// Input translation with a key state, clock and geometry of the test's own.
#include "hudlink/impl/InputModifiers.h"
#include "hudlink/impl/InputTranslator.h"

#include "tests/hudlink/window/FakeInput.h"
#include "tests/hudlink/window/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace WindowTest;
using Flags = Overlay::Ipc::Stub::EventFlags;
using Overlay::Ipc::Stub::KeyEventType;
using Overlay::Ipc::Stub::MouseButtonType;

const HWND gameWindow = reinterpret_cast<HWND>(0x1000);
const HWND otherWindow = reinterpret_cast<HWND>(0x2000);
const LPARAM extended = 1 << 24;
const LPARAM autoRepeat = 1 << 30;

Overlay::DoubleClickThresholds thresholds()
{
    Overlay::DoubleClickThresholds result;
    result.halfWidth = 2;
    result.halfHeight = 3;
    result.time = 500;
    return result;
}

MSG message(UINT number, WPARAM wParam = 0, LPARAM lParam = 0, DWORD time = 0)
{
    MSG result{};
    result.hwnd = gameWindow;
    result.message = number;
    result.wParam = wParam;
    result.lParam = lParam;
    result.time = time;
    return result;
}

LPARAM at(int x, int y)
{
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

struct KeyModifierCase {
    const char* what;
    std::initializer_list<int> pressed;
    std::initializer_list<int> toggled;
    WPARAM keyCode;
    LPARAM lParam;
    std::int32_t expected;
};

TEST(InputModifiers, KeyMessagesTakeModifiersFromTheKeyStateAndBitsFromTheKeyCode)
{
    const KeyModifierCase cases[] = {
        {"plain letter", {}, {}, 'Q', 0, 0},
        {"caps lock toggled", {}, {VK_CAPITAL}, 'Q', 0, Flags::EVENTFLAG_CAPS_LOCK_ON},
        {"caps lock held but off", {VK_CAPITAL}, {}, 'Q', 0, 0},
        {"num lock toggled", {}, {VK_NUMLOCK}, 'Q', 0, Flags::EVENTFLAG_NUM_LOCK_ON},
        {"shift, control and alt down",
         {VK_SHIFT, VK_CONTROL, VK_MENU},
         {},
         'Q',
         0,
         Flags::EVENTFLAG_SHIFT_DOWN | Flags::EVENTFLAG_CONTROL_DOWN | Flags::EVENTFLAG_ALT_DOWN},
        {"mouse buttons are never keyboard modifiers", {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}, {}, 'Q', 0, 0},
        {"numpad digit", {}, {}, VK_NUMPAD5, 0, Flags::EVENTFLAG_IS_KEY_PAD},
        {"clear", {}, {}, VK_CLEAR, 0, Flags::EVENTFLAG_IS_KEY_PAD},
        {"numpad divide", {}, {}, VK_DIVIDE, extended, Flags::EVENTFLAG_IS_KEY_PAD},
        {"num lock key", {}, {}, VK_NUMLOCK, 0, Flags::EVENTFLAG_IS_KEY_PAD},
        {"separator is not keypad", {}, {}, VK_SEPARATOR, 0, 0},
        {"keypad enter (extended)", {}, {}, VK_RETURN, extended, Flags::EVENTFLAG_IS_KEY_PAD},
        {"main enter", {}, {}, VK_RETURN, 0, 0},
        {"keypad arrow (not extended)", {}, {}, VK_LEFT, 0, Flags::EVENTFLAG_IS_KEY_PAD},
        {"separate arrow (extended)", {}, {}, VK_LEFT, extended, 0},
        {"keypad delete", {}, {}, VK_DELETE, 0, Flags::EVENTFLAG_IS_KEY_PAD},
        {"separate page down", {}, {}, VK_NEXT, extended, 0},
        {"left shift", {VK_SHIFT, VK_LSHIFT}, {}, VK_SHIFT, 0, Flags::EVENTFLAG_SHIFT_DOWN | Flags::EVENTFLAG_IS_LEFT},
        {"right shift",
         {VK_SHIFT, VK_RSHIFT},
         {},
         VK_SHIFT,
         0,
         Flags::EVENTFLAG_SHIFT_DOWN | Flags::EVENTFLAG_IS_RIGHT},
        {"shift released, no side", {}, {}, VK_SHIFT, 0, 0},
        {"both controls: left wins", {VK_LCONTROL, VK_RCONTROL}, {}, VK_CONTROL, 0, Flags::EVENTFLAG_IS_LEFT},
        {"right alt", {VK_RMENU}, {}, VK_MENU, 0, Flags::EVENTFLAG_IS_RIGHT},
        {"left windows key", {}, {}, VK_LWIN, 0, Flags::EVENTFLAG_IS_LEFT},
        {"right windows key", {}, {}, VK_RWIN, 0, Flags::EVENTFLAG_IS_RIGHT},
        {"character 'a' reads as numpad 1", {}, {}, 'a', 0, Flags::EVENTFLAG_IS_KEY_PAD},
    };
    for (const auto& c : cases) {
        FakeInput input(c.pressed, c.toggled);
        EXPECT_EQ(Overlay::keyModifiers(input, c.keyCode, c.lParam), c.expected) << c.what;
    }
}

TEST(InputModifiers, MouseMessagesTakeShiftControlAndButtonsFromWParam)
{
    struct Case {
        const char* what;
        std::initializer_list<int> pressed;
        std::initializer_list<int> toggled;
        WPARAM wParam;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 0, 0},
        {"MK_ flags",
         {},
         {},
         MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON,
         Flags::EVENTFLAG_SHIFT_DOWN | Flags::EVENTFLAG_CONTROL_DOWN | Flags::EVENTFLAG_LEFT_MOUSE_BUTTON |
             Flags::EVENTFLAG_MIDDLE_MOUSE_BUTTON | Flags::EVENTFLAG_RIGHT_MOUSE_BUTTON},
        {"shift and control held but not in wParam", {VK_SHIFT, VK_CONTROL, VK_LBUTTON}, {}, 0, 0},
        {"alt and the locks from the key state",
         {VK_MENU},
         {VK_CAPITAL, VK_NUMLOCK},
         0,
         Flags::EVENTFLAG_ALT_DOWN | Flags::EVENTFLAG_CAPS_LOCK_ON | Flags::EVENTFLAG_NUM_LOCK_ON},
        {"X buttons carry nothing", {}, {}, MK_XBUTTON1 | MK_XBUTTON2, 0},
    };
    for (const auto& c : cases) {
        FakeInput input(c.pressed, c.toggled);
        EXPECT_EQ(Overlay::mouseModifiers(input, c.wParam), c.expected) << c.what;
    }
}

class InputTranslatorTest : public ::testing::Test {
protected:
    InputTranslatorTest() : translator(input, thresholds()) {}

    std::vector<Call> keys(const MSG& m)
    {
        listener.clear();
        translator.translateKey(m, &listener);
        return listener.calls();
    }

    // The click counts of a series of presses and releases.
    std::vector<std::int32_t> counts(std::initializer_list<MSG> messages)
    {
        listener.clear();
        for (const auto& m : messages)
            translator.translateMouse(m, &listener);
        std::vector<std::int32_t> result;
        for (const auto& call : listener.callsNamed("onMouseClickEvent"))
            result.push_back(call.click.clickCount);
        return result;
    }

    FakeInput input;
    RecordingListener listener;
    Overlay::InputTranslator translator;
};

TEST_F(InputTranslatorTest, KeyMessagesGiveRawKeyDownKeyUpAndCharEvents)
{
    struct Case {
        UINT message;
        KeyEventType::type type;
        bool system;
    };
    const Case cases[] = {
        {WM_KEYDOWN, KeyEventType::KEYEVENT_RAWKEYDOWN, false},
        {WM_KEYUP, KeyEventType::KEYEVENT_KEYUP, false},
        {WM_CHAR, KeyEventType::KEYEVENT_CHAR, false},
        {WM_SYSKEYDOWN, KeyEventType::KEYEVENT_RAWKEYDOWN, true},
        {WM_SYSKEYUP, KeyEventType::KEYEVENT_KEYUP, true},
        {WM_SYSCHAR, KeyEventType::KEYEVENT_CHAR, true},
    };
    const LPARAM packed = static_cast<LPARAM>(0xC01E0001u); // released, scan code 0x1E
    for (const auto& c : cases) {
        const auto calls = keys(message(c.message, 'Q', packed));
        ASSERT_EQ(calls.size(), 1u) << c.message;
        const auto& event = calls[0].key;
        EXPECT_EQ(calls[0].name, "onKeyEvent");
        EXPECT_EQ(event.type, c.type) << c.message;
        EXPECT_EQ(event.isSystemKey, c.system) << c.message;
        EXPECT_EQ(event.windowsKeyCode, 'Q');
        EXPECT_EQ(event.nativeKeyCode, static_cast<std::int32_t>(0xC01E0001u));
        EXPECT_EQ(event.character, 0);
        EXPECT_EQ(event.unmodifiedCharacter, 0);
        EXPECT_FALSE(event.__isset.type || event.__isset.modifiers || event.__isset.windowsKeyCode ||
                     event.__isset.nativeKeyCode || event.__isset.isSystemKey);
    }
}

TEST_F(InputTranslatorTest, ShiftedAGivesRawKeyDownAndCharWithShift)
{
    input.press(VK_SHIFT);
    auto calls = keys(message(WM_KEYDOWN, 'A', 0x001E0001));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].key.type, KeyEventType::KEYEVENT_RAWKEYDOWN);
    EXPECT_EQ(calls[0].key.modifiers, Flags::EVENTFLAG_SHIFT_DOWN);
    calls = keys(message(WM_CHAR, 'A', 0x001E0001));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].key.type, KeyEventType::KEYEVENT_CHAR);
    EXPECT_EQ(calls[0].key.windowsKeyCode, 65);
    EXPECT_EQ(calls[0].key.modifiers, Flags::EVENTFLAG_SHIFT_DOWN);
}

TEST_F(InputTranslatorTest, EscapePressIsReportedBeforeItsKeyEventButNotWhenRepeatedOrReleased)
{
    auto calls = keys(message(WM_KEYDOWN, VK_ESCAPE, 0x00010001));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "onEscape");
    EXPECT_EQ(calls[0].message.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(calls[1].name, "onKeyEvent");
    EXPECT_EQ(calls[1].key.windowsKeyCode, 27);
    EXPECT_EQ(calls[1].key.type, KeyEventType::KEYEVENT_RAWKEYDOWN);

    calls = keys(message(WM_KEYDOWN, VK_ESCAPE, 0x00010001 | autoRepeat));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "onKeyEvent");

    calls = keys(message(WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "onKeyEvent");
}

TEST_F(InputTranslatorTest, ThreeQuickPressesCountOneTwoThreeAndAFourthStartsANewSeriesFromItsOwnPoint)
{
    EXPECT_EQ(counts({message(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10), 1000), message(WM_LBUTTONUP, 0, at(10, 10), 1010),
                      message(WM_LBUTTONDOWN, MK_LBUTTON, at(11, 10), 1100), message(WM_LBUTTONUP, 0, at(11, 10), 1110),
                      message(WM_LBUTTONDOWN, MK_LBUTTON, at(12, 12), 1200), message(WM_LBUTTONUP, 0, at(12, 12), 1210),
                      message(WM_LBUTTONDOWN, MK_LBUTTON, at(14, 13), 1300), message(WM_LBUTTONUP, 0, at(14, 13), 1310),
                      // 4 from the first press, 2 from the fourth: the fourth is the new reference.
                      message(WM_LBUTTONDOWN, MK_LBUTTON, at(16, 13), 1400)}),
              (std::vector<std::int32_t>{1, 1, 2, 2, 3, 3, 1, 1, 2}));
    const auto clicks = listener.callsNamed("onMouseClickEvent");
    EXPECT_FALSE(clicks[0].click.mouseUp);
    EXPECT_TRUE(clicks[1].click.mouseUp);
    EXPECT_EQ(clicks[0].click.type, MouseButtonType::MBT_LEFT);
    EXPECT_EQ(clicks[0].click.base.modifiers, Flags::EVENTFLAG_LEFT_MOUSE_BUTTON);
    EXPECT_EQ(clicks[2].click.base.point.x, 11);
}

TEST_F(InputTranslatorTest, ClickCountsStartAgainForAnotherButtonAFarPressALatePressOrAMoveOutside)
{
    struct Case {
        const char* what;
        std::vector<MSG> messages;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"left then right",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_RBUTTONDOWN, 0, at(5, 5), 150)},
         {1, 1}},
        {"right, middle",
         {message(WM_RBUTTONDOWN, 0, at(5, 5), 100), message(WM_RBUTTONDOWN, 0, at(5, 5), 150),
          message(WM_MBUTTONDOWN, 0, at(5, 5), 200)},
         {1, 2, 1}},
        {"beyond half the width",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(8, 5), 150)},
         {1, 1}},
        {"beyond half the height",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(5, 9), 150)},
         {1, 1}},
        {"at the edge", {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(7, 8), 150)}, {1, 2}},
        {"measured from the first press of the series",
         {message(WM_LBUTTONDOWN, 0, at(0, 0), 100), message(WM_LBUTTONDOWN, 0, at(2, 0), 150),
          message(WM_LBUTTONDOWN, 0, at(4, 0), 200)},
         {1, 2, 1}},
        {"too late", {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(5, 5), 601)}, {1, 1}},
        {"just in time",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(5, 5), 600)},
         {1, 2}},
        // Every press within the rectangle of the first and in time: the fourth ends the series
        // and becomes the reference of the next, which lies beyond the first's rectangle.
        {"a fourth press inside the rectangle starts again",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_LBUTTONDOWN, 0, at(6, 6), 150),
          message(WM_LBUTTONDOWN, 0, at(4, 4), 200), message(WM_LBUTTONDOWN, 0, at(7, 5), 250),
          message(WM_LBUTTONDOWN, 0, at(9, 5), 300)},
         {1, 2, 3, 1, 2}},
        {"a move outside between",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_MOUSEMOVE, 0, at(50, 5), 120),
          message(WM_LBUTTONDOWN, 0, at(5, 5), 150)},
         {1, 1}},
        {"a move inside between",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 100), message(WM_MOUSEMOVE, 0, at(6, 6), 120),
          message(WM_LBUTTONDOWN, 0, at(5, 5), 150)},
         {1, 2}},
        {"across the wrap of the millisecond counter",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 0xFFFFFF00u), message(WM_LBUTTONDOWN, 0, at(5, 5), 0x40)},
         {1, 2}},
        // Unsigned 32-bit: an earlier time is almost 2^32 ms later, not a short negative gap.
        {"a message time before the last click's, without a wrap",
         {message(WM_LBUTTONDOWN, 0, at(5, 5), 1000), message(WM_LBUTTONDOWN, 0, at(5, 5), 900)},
         {1, 1}},
        {"negative client coordinates",
         {message(WM_LBUTTONDOWN, 0, at(-300, -20), 100), message(WM_LBUTTONDOWN, 0, at(-301, -21), 150)},
         {1, 2}},
    };
    for (const auto& c : cases) {
        Overlay::InputTranslator fresh(input, thresholds());
        listener.clear();
        for (const auto& m : c.messages)
            fresh.translateMouse(m, &listener);
        std::vector<std::int32_t> seen;
        for (const auto& call : listener.callsNamed("onMouseClickEvent"))
            seen.push_back(call.click.clickCount);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(InputTranslatorTest, ADoubleClickMessageCountsAsTheSecondPressOfItsButton)
{
    struct Case {
        UINT down, doubleClick, up;
        MouseButtonType::type type;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MouseButtonType::MBT_LEFT},
        {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, MouseButtonType::MBT_RIGHT},
        {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, MouseButtonType::MBT_MIDDLE},
    };
    for (const auto& c : cases) {
        Overlay::InputTranslator fresh(input, thresholds());
        input.actions.clear();
        listener.clear();
        for (const auto& m : {message(c.down, 0, at(5, 5), 100), message(c.up, 0, at(5, 5), 110),
                              message(c.doubleClick, 0, at(5, 5), 200), message(c.up, 0, at(5, 5), 210)})
            fresh.translateMouse(m, &listener);
        const auto clicks = listener.callsNamed("onMouseClickEvent");
        ASSERT_EQ(clicks.size(), 4u);
        EXPECT_EQ(clicks[2].click.clickCount, 2) << c.doubleClick;
        EXPECT_FALSE(clicks[2].click.mouseUp);
        EXPECT_EQ(clicks[2].click.type, c.type);
        EXPECT_EQ(clicks[3].click.clickCount, 2);
        EXPECT_TRUE(clicks[3].click.mouseUp);
        EXPECT_EQ(fresh.clickState().lastClickMessage, c.down);
        EXPECT_EQ(input.actions,
                  (std::vector<std::string>{"captureAndFocus", "releaseCapture", "captureAndFocus", "releaseCapture"}));
    }
}

TEST_F(InputTranslatorTest, WheelGoesSidewaysWithShiftAndIsDroppedOverAnotherWindow)
{
    input.windowUnderPointer = gameWindow;
    input.clientOrigin = POINT{100, 200};
    MSG up = message(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), at(130, 250));
    up.pt = POINT{130, 250};
    MSG down = up;
    down.wParam = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));

    translator.translateMouse(up, &listener);
    translator.translateMouse(down, &listener);
    input.press(VK_SHIFT);
    translator.translateMouse(up, &listener);
    input.windowUnderPointer = otherWindow;
    translator.translateMouse(up, &listener);

    const auto wheels = listener.callsNamed("onMouseWheelEvent");
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(wheels[0].wheel.deltaX, 0);
    EXPECT_EQ(wheels[0].wheel.deltaY, 120);
    EXPECT_EQ(wheels[0].wheel.base.point.x, 30);
    EXPECT_EQ(wheels[0].wheel.base.point.y, 50);
    EXPECT_EQ(wheels[0].wheel.base.modifiers, Flags::EVENTFLAG_CONTROL_DOWN);
    EXPECT_EQ(wheels[1].wheel.deltaY, -120);
    EXPECT_EQ(wheels[2].wheel.deltaX, 120);
    EXPECT_EQ(wheels[2].wheel.deltaY, 0);
}

TEST_F(InputTranslatorTest, LeaveTrackingIsRequestedOnceAndAgainAfterEveryLeave)
{
    input.clientOrigin = POINT{100, 200};
    MSG leave = message(WM_MOUSELEAVE);
    leave.pt = POINT{90, 210};

    translator.translateMouse(message(WM_MOUSEMOVE, 0, at(3, 4)), &listener);
    translator.translateMouse(message(WM_MOUSEMOVE, 0, at(5, 4)), &listener);
    translator.translateMouse(leave, &listener);
    translator.translateMouse(message(WM_MOUSEMOVE, 0, at(5, 4)), &listener);
    // A leave that arrived while input was not captured ends the tracking as well.
    translator.mouseLeft();
    translator.translateMouse(message(WM_MOUSEMOVE, 0, at(5, 4)), &listener);

    EXPECT_EQ(input.actions, (std::vector<std::string>{"trackLeave", "cancelLeave", "trackLeave", "trackLeave"}));
    const auto moves = listener.callsNamed("onMouseMoveEvent");
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_FALSE(moves[0].move.mouseLeave);
    EXPECT_EQ(moves[0].move.base.point.x, 3);
    EXPECT_EQ(moves[0].move.base.point.y, 4);
    EXPECT_TRUE(moves[2].move.mouseLeave);
    EXPECT_EQ(moves[2].move.base.point.x, -10);
    EXPECT_EQ(moves[2].move.base.point.y, 10);
}

TEST_F(InputTranslatorTest, ALeaveTestsThePointZeroZeroAgainstTheLastClick)
{
    // Far from (0, 0): the series ends.
    EXPECT_EQ(counts({message(WM_LBUTTONDOWN, 0, at(40, 40), 100), message(WM_MOUSELEAVE, 0, 0, 120),
                      message(WM_LBUTTONDOWN, 0, at(40, 40), 150)}),
              (std::vector<std::int32_t>{1, 1}));
    // Near (0, 0): it goes on.
    EXPECT_EQ(counts({message(WM_LBUTTONDOWN, 0, at(1, 1), 1000), message(WM_MOUSELEAVE, 0, 0, 1020),
                      message(WM_LBUTTONDOWN, 0, at(1, 1), 1050)}),
              (std::vector<std::int32_t>{1, 2}));
}

TEST_F(InputTranslatorTest, WithoutAListenerTheStateStillChanges)
{
    translator.translateMouse(message(WM_LBUTTONDOWN, 0, at(5, 5), 100), nullptr);
    translator.translateMouse(message(WM_LBUTTONDOWN, 0, at(5, 5), 150), nullptr);
    translator.translateKey(message(WM_KEYDOWN, VK_ESCAPE), nullptr);
    EXPECT_EQ(translator.clickState().clickCount, 2u);
    EXPECT_EQ(translator.clickState().lastClickTime, 150u);
    EXPECT_EQ(input.actions, (std::vector<std::string>{"captureAndFocus", "captureAndFocus"}));
}

} // namespace
