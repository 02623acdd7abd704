// A game whose window thread has nothing in its queue: no timer, no input, a loop of
// PeekMessage(PM_REMOVE) then Present on the one thread, as many games run while the player
// waits, or a render thread of its own beside a window thread waiting in GetMessage. The
// overlay must come without any message of the game's own.

#include "tests/e2e/Scenario.h"
#include "tests/e2e/harness/LibraryLog.h"

#include <hudlink/hudlink.h>

#include <chrono>
#include <thread>

namespace EndToEnd {
namespace {

using Clock = std::chrono::steady_clock;

// Far from the game's window at the top left: nothing the system makes for the pointer (a move
// when a window appears under it) can reach that window.
constexpr POINT parkedPointer{1200, 1000};

// Moves the display's pointer to the parking place and waits until the display has it there.
// The system moves it only when the position it knows changes (hence a step beside first), may
// refuse while another program holds the pointer, and answers GetCursorPos from the display
// only once the last change is a while ago.
bool parkPointer()
{
    const auto end = Clock::now() + std::chrono::seconds(5);
    do {
        ::SetCursorPos(parkedPointer.x + 1, parkedPointer.y);
        ::SetCursorPos(parkedPointer.x, parkedPointer.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        POINT pointer{};
        if (::GetCursorPos(&pointer) && pointer.x == parkedPointer.x && pointer.y == parkedPointer.y) {
            return true;
        }
    } while (Clock::now() < end);
    return false;
}

class IdleQueue : public Scenario {
protected:
    bool libraryLogged(const std::string& message)
    {
        return !threadsOf(readLibraryLog(run_.folder().logFile()), message).empty();
    }

    // The game with `loop` asks again and again, as a launcher would, while its window is hooked:
    // prepareOverlay succeeds within a few seconds of "Hooking Window", with no input at all.
    void expectReadyWithoutAnyMessageOfTheGame(const std::vector<std::string>& loop);
};

void IdleQueue::expectReadyWithoutAnyMessageOfTheGame(const std::vector<std::string>& loop)
{
    ASSERT_TRUE(parkPointer()) << "the display's pointer did not go to the parking place";
    run_.startHost({});
    // --timer 0 takes back the harness's timer.
    std::vector<std::string> options{"--timer", "0", "--record-mouse-moves", "--call",
                                     "before-device:initializeOverlayEx:" + run_.startArgument(api())};
    options.insert(options.end(), loop.begin(), loop.end());
    GameProcess& game = run_.startGame(api(), options);

    const auto hookDeadline = Clock::now() + std::chrono::seconds(20);
    Clock::time_point readyDeadline = Clock::time_point::max();
    long long result = -1;
    std::size_t asked = 0;
    while (Clock::now() < std::min(hookDeadline, readyDeadline)) {
        const RecordLine line = game.call("prepareOverlay");
        ASSERT_TRUE(line) << "no record of prepareOverlay";
        result = line.number("result");
        ++asked;
        if (result != HUDLINK_WINDOW_NOT_HOOKED) {
            break;
        }
        // A second after the hook the window's thread has long turned its loop: a few seconds
        // are only a bound, not the measure.
        if (readyDeadline == Clock::time_point::max() && libraryLogged("Hooking Window")) {
            readyDeadline = Clock::now() + std::chrono::seconds(5);
        }
    }
    EXPECT_TRUE(libraryLogged("Hooking Window")) << "the game window was never reported";
    EXPECT_EQ(result, HUDLINK_SUCCESS) << "after " << asked << " calls";

    // Nothing but the library's own message reached the window: no input, the pointer unmoved.
    const auto input = game.events("input");
    EXPECT_TRUE(input.empty()) << "the window had input: " << input.front().text;
    POINT pointer{};
    ASSERT_TRUE(::GetCursorPos(&pointer));
    EXPECT_EQ(pointer.x, parkedPointer.x);
    EXPECT_EQ(pointer.y, parkedPointer.y);

    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
}

TEST_P(IdleQueue, PeekMessageThenPresentOnTheWindowThreadGetsTheOverlay)
{
    expectReadyWithoutAnyMessageOfTheGame({});
}

TEST_P(IdleQueue, ARenderThreadBesideAWindowThreadInGetMessageGetsTheOverlay)
{
    expectReadyWithoutAnyMessageOfTheGame({"--render-thread"});
}

INSTANTIATE_TEST_SUITE_P(Apis, IdleQueue, testing::Values(Api::D3D9, Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
