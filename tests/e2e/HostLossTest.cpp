// The host goes away while the overlay is shown, and a drawing error stops the client: the game
// goes on presenting through both, the overlay hides, a new host is registered by the next
// prepare, and the game's own resize afterwards succeeds.

#include "tests/e2e/Scenario.h"
#include "tests/e2e/harness/LibraryLog.h"

#include <hudlink/hudlink.h>

#include <chrono>

namespace EndToEnd {
namespace {

class HostLoss : public Scenario {
protected:
    // Captures frames until one shows the game alone; the last capture's mismatches otherwise.
    std::string waitForPlainFrame()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string mismatches;
        do {
            mismatches = plainMismatches(run_.game().capture(), gameClearColour);
        } while (!mismatches.empty() && std::chrono::steady_clock::now() < end);
        return mismatches;
    }

    // Every show and hide ran on the game's window thread, whatever thread found the need: the
    // serve task when the host left, the render thread after a drawing error.
    void expectShowsAndHidesOnTheWindowThread(std::size_t shows, std::size_t hides)
    {
        const auto log = readLibraryLog(run_.folder().logFile());
        const auto windowThread = static_cast<unsigned long>(run_.game().window().number("thread"));
        using Threads = std::vector<unsigned long>;
        EXPECT_EQ(threadsOf(log, "Show overlay"), Threads(shows, windowThread));
        EXPECT_EQ(threadsOf(log, "Hide overlay"), Threads(hides, windowThread));
    }

    // Shown, then the game destroys its window and, without presenting again, releases its
    // swap chain and device: the client stops with 0 and none of its references is left.
    void expectWindowDestroyedWhileShownLeavesTheDevice(const std::vector<std::string>& threads)
    {
        HostProcess& host = run_.startHost({"--picture", hostPictureOption, "--script",
                                            "window; showOverlay; await onOverlayShown; await onClientStopped 30000"});
        std::vector<std::string> options{"--final-release", "--call",
                                         "before-device:initializeOverlayEx:" + run_.startArgument(api())};
        options.insert(options.end(), threads.begin(), threads.end());
        GameProcess& game = run_.startGame(api(), options);
        ASSERT_EQ(waitForClient(), HUDLINK_SUCCESS);
        expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
        ASSERT_TRUE(host.waitForLine("onOverlayShown"));
        game.command("destroy-window");
        EXPECT_TRUE(host.waitForLine("onClientStopped"));
        EXPECT_EQ(host.linesWith("onClientStopped"), std::vector<std::string>{"onClientStopped 0"});
        expectCall("getOverlayClientState", "", HUDLINK_STOPPED);
        expectQuitReleasesEverything();
        expectShowsAndHidesOnTheWindowThread(1, 1);
    }

    GameProcess& startGame()
    {
        return run_.startGame(
            api(), {"--render-thread", "--call", "before-device:initializeOverlayEx:" + run_.startArgument(api())});
    }
};

TEST_P(HostLoss, AHostThatDiesWhileShownHidesTheOverlayAndTheNextHostIsRegistered)
{
    // The first host dies holding the overlay block's mutex: the mutex is abandoned, not held.
    HostProcess& first = run_.startHost({"--picture", hostPictureOption, "--script",
                                         "window; showOverlay; await onOverlayShown; holdOverlayMutex; exit"});
    GameProcess& game = startGame();
    ASSERT_EQ(waitForClient(), HUDLINK_SUCCESS);
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    ASSERT_TRUE(first.waitForExit().has_value());
    ASSERT_TRUE(first.waitForLine("holdOverlayMutex"));
    EXPECT_EQ(waitForPlainFrame(), "") << "the overlay hides when its host leaves";
    ASSERT_TRUE(game.waitFrames(30)) << "the game keeps presenting";

    // The next prepare registers with the new host, which shows the overlay: drawing goes on
    // through the abandoned mutex.
    HostProcess& second = run_.startHost(
        {"--picture", hostPictureOption, "--script", "window; showOverlay; await onOverlayShown; sleep 60000"});
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    ASSERT_TRUE(second.waitForLine("registerClient"));
    ASSERT_TRUE(second.waitForLine("onOverlayShown"));
    EXPECT_EQ(overlayMismatches(game.capture(), shownPicture), "");

    // Killed while shown: hidden again, and the client still runs.
    second.kill();
    EXPECT_EQ(waitForPlainFrame(), "");
    EXPECT_TRUE(game.waitFrames(30));
    expectCall("getOverlayClientState", "", HUDLINK_SUCCESS);
    EXPECT_TRUE(second.linesWith("onClientStopped").empty());
    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
    expectShowsAndHidesOnTheWindowThread(2, 2);
}

TEST_P(HostLoss, ADrawingErrorStopsTheClientAndTheGameGoesOn)
{
    // The host names a window block whose header the library refuses.
    HostProcess& host = run_.startHost({"--picture", hostPictureOption, "--broken-window", "1", "--script",
                                        "window; showOverlay; await onClientStopped 30000"});
    GameProcess& game = startGame();
    ASSERT_EQ(waitForClient(), HUDLINK_SUCCESS);
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    EXPECT_TRUE(host.waitForLine("onClientStopped"));
    EXPECT_EQ(host.linesWith("onClientStopped"), std::vector<std::string>{"onClientStopped 1"});

    // The game keeps presenting its own frames; the stop while shown left nothing of ours on
    // its swap chain or device, so its resize or reset succeeds.
    ASSERT_TRUE(game.waitFrames(30));
    EXPECT_EQ(plainMismatches(game.capture(), gameClearColour), "");
    const std::size_t before = game.lineCount();
    game.command("resize 400x300");
    const RecordLine resized = game.waitForEvent(api() == Api::D3D9 ? "reset" : "resize", before);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized["hr"], "0x00000000") << resized.text;
    EXPECT_TRUE(game.waitFrames(10));
    expectCall("getOverlayClientState", "", HUDLINK_STOPPED);
    expectCall("prepareOverlay", "", HUDLINK_STOPPED);
    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
    expectShowsAndHidesOnTheWindowThread(1, 1);
}

TEST_P(HostLoss, TheWindowDestroyedWhileShownLeavesTheDeviceToTheGame)
{
    // The window thread presents: the stop comes on the render thread, from the destruction.
    expectWindowDestroyedWhileShownLeavesTheDevice({});
}

// Disabled until the library lets go of its render objects without a further hooked call: a stop
// on the window thread (the window destroyed) leaves their release to the render thread's next
// Present, Reset or ResizeBuffers, which a game that stopped presenting never makes, so its last
// Releases of the swap chain and device (Direct3D 11) or device and Direct3D object (Direct3D 9)
// do not return 0.
TEST_P(HostLoss, DISABLED_TheWindowDestroyedWhileShownLeavesTheDeviceToAGameWithARenderThread)
{
    expectWindowDestroyedWhileShownLeavesTheDevice({"--render-thread"});
}

INSTANTIATE_TEST_SUITE_P(Apis, HostLoss, testing::Values(Api::D3D9, Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
