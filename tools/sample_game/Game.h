#pragma once
// The sample game: its windows on the window thread (the thread that runs the game), a render
// loop on that thread or on a thread of its own, the scheduled resizes, resets, readbacks and
// export calls, the commands a test sends while it runs, and the exit code.

#include "tools/sample_game/CommandFile.h"
#include "tools/sample_game/CursorWatcher.h"
#include "tools/sample_game/ExportCaller.h"
#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"
#include "tools/sample_game/GameWindow.h"
#include "tools/sample_game/LatencyProbe.h"
#include "tools/sample_game/Presenter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace SampleGame {

class Game {
public:
    Game(const GameOptions& options, GameRecord& record);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    // Runs until the frame count is reached or the window is closed: 0 when every call of the
    // game succeeded, 1 when one failed (the record says which).
    int run();

private:
    void makeWindows();
    void renderLoop();
    void renderFrames();
    // Serves the window thread's queue without waiting; false once WM_QUIT came.
    bool pumpMessages();
    void beforeFrame(unsigned frame);
    void presentFrame(unsigned frame);
    void afterFrame(unsigned frame);
    void callExports(bool beforeDevice, unsigned frame);
    void destroyWindow(unsigned frame);
    void runCommands(unsigned frame);
    void runCommand(unsigned frame, const std::string& command);
    void readPixel(unsigned frame, unsigned x, unsigned y);
    void capture(unsigned frame, const std::string& path);
    bool windowClosed() const;
    // Ends the frames at --seconds; keeps to --fps.
    bool timeIsUp() const;
    void waitForNextFrame(unsigned frame) const;
    // Lets the window thread's posted work and the calls' threads finish before the release.
    void finishOtherThreads();

    const GameOptions& options_;
    GameRecord& record_;
    ExportCaller exports_;
    LatencyProbe latency_;
    std::unique_ptr<GameWindow> windows_[2];
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<CommandFile> commands_;
    std::unique_ptr<CursorWatcher> cursor_;
    std::atomic<bool> quit_{false};
    bool quitCommanded_ = false;
    bool windowDestroyed_ = false;
    bool secondMade_ = false;
    unsigned framesPresented_ = 0;
    unsigned lastTarget_ = 0;
    std::int64_t presentTicks_ = 0;
    std::int64_t reportStart_ = 0;
    std::int64_t firstFrameStart_ = 0;
    std::vector<std::thread> callThreads_;
};

} // namespace SampleGame
