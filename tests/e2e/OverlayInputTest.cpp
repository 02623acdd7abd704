// The overlay shown and hidden over a running game by the sample host, with the player's input
// sent through the system's queue: the frames read back from the game, the notices, where the
// keys, clicks and the wheel go, the hotkeys and Escape, the host's cursor kind, and the game's
// final release afterwards.

#include "tests/e2e/Scenario.h"
#include "tests/e2e/harness/Desktop.h"
#include "tests/e2e/harness/LibraryLog.h"

#include <hudlink/hudlink.h>

namespace EndToEnd {
namespace {

class OverlayInput : public Scenario {
protected:
    // The client point (x, y) of the game's window on the screen.
    POINT screenPoint(int x, int y)
    {
        const RecordLine window = run_.game().window();
        return {static_cast<LONG>(window.number("client-x") + x), static_cast<LONG>(window.number("client-y") + y)};
    }

    // The game's input lines from `from` on.
    std::vector<RecordLine> gameInput(std::size_t from)
    {
        std::vector<RecordLine> input;
        const auto lines = run_.game().record().lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            RecordLine line = parseRecordLine(lines[i]);
            if (line.event == "input") {
                input.push_back(std::move(line));
            }
        }
        return input;
    }
};

TEST_P(OverlayInput, ReachesTheHostWhileShownAndTheGameWhenHidden)
{
    HostProcess& host = run_.startHost({"--picture", hostPictureOption, "--script",
                                        "window; cursor 3; showOverlay; await onOverlayShown;"
                                        " await onMouseWheelEvent 30000; cursor 7;"
                                        " await requestHideOverlay 30000; hideOverlay; await onOverlayHidden 30000;"
                                        " await requestShowOverlay 30000; showOverlay; await onOverlayShown 30000;"
                                        " await requestHideOverlay 30000; hideOverlay; await onOverlayHidden 30000"});
    GameProcess& game =
        run_.startGame(api(), {"--render-thread", "--watch-cursor", "--final-release", "--call",
                               "before-device:initializeOverlayEx:" + run_.startArgument(api(), ",hotkeys")});
    ASSERT_EQ(waitForClient(), HUDLINK_SUCCESS);
    // The player's cursor is the foreground thread's: the game's window thread, once foreground.
    ASSERT_TRUE(bringToForeground(game.windowHandle())) << "the game's window must have the keyboard";
    const std::size_t beforeShow = game.lineCount();
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);

    // Shown: the frame dimmed to 40 %, the picture exact at its placement; the host's cursor.
    ASSERT_TRUE(host.waitForLine("onOverlayShown"));
    EXPECT_EQ(overlayMismatches(game.capture(), shownPicture), "");
    // Another program's window may have taken the foreground meanwhile, and with it the cursor.
    ASSERT_TRUE(bringToForeground(game.windowHandle()));
    EXPECT_TRUE(game.waitForEvent("cursor", beforeShow, [](const RecordLine& line) {
        return line["shape"] == "hand" && line["shown"] == "1";
    })) << "the host's cursor kind 3 is the hand, set on the window thread that the player's cursor follows";

    // Keys, a click and the wheel go to the host as events, not to the game's window procedure.
    ASSERT_TRUE(bringToForeground(game.windowHandle()));
    const std::size_t gameBefore = game.lineCount();
    const std::size_t hostBefore = host.lineCount();
    ASSERT_TRUE(isOn(game.windowHandle(), screenPoint(100, 150))) << "a click there would go elsewhere";
    pressKey('A');
    click(screenPoint(100, 150));
    turnWheel(screenPoint(100, 150), WHEEL_DELTA);
    const std::string key = host.waitForText("onKeyEvent", hostBefore);
    EXPECT_EQ(structField(key, "type").value_or(""), "KEYEVENT_RAWKEYDOWN") << key;
    EXPECT_EQ(structField(key, "windowsKeyCode").value_or(""), "65") << key;
    const std::string down = host.waitForText("onMouseClickEvent", hostBefore);
    EXPECT_EQ(structField(down, "x").value_or(""), "100") << down;
    EXPECT_EQ(structField(down, "y").value_or(""), "150") << down;
    EXPECT_EQ(structField(down, "type").value_or(""), "MBT_LEFT") << down;
    EXPECT_EQ(structField(down, "mouseUp").value_or(""), "0") << down;
    const std::string wheel = host.waitForText("onMouseWheelEvent", hostBefore);
    EXPECT_EQ(structField(wheel, "deltaY").value_or(""), "120") << wheel;
    // Kind 7 hides the player's cursor; the hide gives the game back the cursor it had.
    ASSERT_TRUE(host.waitForLine("cursor 7"));
    EXPECT_TRUE(game.waitForEvent("cursor", beforeShow, [](const RecordLine& line) { return line["shown"] == "0"; }));
    const std::size_t cursorHidden = game.lineCount();

    // Escape asks the host to hide; hidden, the frame is the game's own again.
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(host.waitForLine("onOverlayHidden"));
    EXPECT_EQ(plainMismatches(game.capture(), gameClearColour), "");
    EXPECT_TRUE(game.waitForEvent("cursor", cursorHidden, [](const RecordLine& line) { return line["shown"] == "1"; }));

    // Hidden, the input reaches the game again, and not the host.
    const std::size_t hostHidden = host.lineCount();
    ASSERT_TRUE(bringToForeground(game.windowHandle()));
    pressKey('B');
    // Elsewhere than the first click, so that the two make no double click.
    ASSERT_TRUE(isOn(game.windowHandle(), screenPoint(250, 200)));
    click(screenPoint(250, 200));
    EXPECT_TRUE(game.waitForEvent("input", gameBefore,
                                  [](const RecordLine& line) { return line["message"] == "WM_LBUTTONDOWN"; }));
    const std::size_t beforeWheel = game.lineCount();
    turnWheel(screenPoint(250, 200), WHEEL_DELTA);
    EXPECT_TRUE(game.waitForEvent("input", beforeWheel,
                                  [](const RecordLine& line) { return line["message"] == "WM_MOUSEWHEEL"; }));
    // In the queue's order: what came before the hide's key B was withheld from the game.
    bool sawB = false;
    for (const auto& line : gameInput(gameBefore)) {
        if (line["message"] == "WM_KEYDOWN" && line["wparam"] == "0x00000042") {
            sawB = true;
            break;
        }
        const bool keyA = line["wparam"] == "0x00000041";
        EXPECT_FALSE(keyA || line["message"] == "WM_MOUSEWHEEL" || line["message"] == "WM_LBUTTONDOWN")
            << "withheld while shown: " << line.text;
    }
    EXPECT_TRUE(sawB) << "the key pressed after the hide reaches the game";
    EXPECT_EQ(host.linesWith("onMouseClickEvent").size(), 2u) << "only the click while shown, down and up";

    // The hotkeys: Shift+Tab asks the host to show, Ctrl+Space to hide.
    pressKeyWith(VK_SHIFT, VK_TAB);
    ASSERT_TRUE(host.waitForLine("onOverlayShown", hostHidden));
    EXPECT_EQ(overlayMismatches(game.capture(), shownPicture), "");
    pressKeyWith(VK_CONTROL, VK_SPACE);
    EXPECT_TRUE(host.waitForLine("onOverlayHidden", hostHidden));

    // One notice per change, after frames enough for a second one to show.
    EXPECT_TRUE(game.waitFrames(30));
    EXPECT_EQ(host.linesWith("onOverlayShown").size(), 2u);
    EXPECT_EQ(host.linesWith("onOverlayHidden").size(), 2u);
    EXPECT_TRUE(host.linesWith("step failed").empty());

    // After a hide nothing of the library holds the game's swap chain or device.
    expectQuitReleasesEverything();

    // Subclassing (the client is made right after it), showing and hiding ran on the window
    // thread, although the exports and the frames came from the render thread.
    const auto log = readLibraryLog(run_.folder().logFile());
    const unsigned long windowThread = static_cast<unsigned long>(game.window().number("thread"));
    const auto renderThread = static_cast<unsigned long>(game.waitForEvent("render-thread").number("thread"));
    ASSERT_NE(windowThread, renderThread);
    using Threads = std::vector<unsigned long>;
    EXPECT_EQ(threadsOf(log, "Create RenderOverlay"), Threads{windowThread});
    EXPECT_EQ(threadsOf(log, "Show overlay"), Threads(2, windowThread));
    EXPECT_EQ(threadsOf(log, "Hide overlay"), Threads(2, windowThread));
}

INSTANTIATE_TEST_SUITE_P(Apis, OverlayInput, testing::Values(Api::D3D9, Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
