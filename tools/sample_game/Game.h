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

    const GameOptions& m_options;
    GameRecord& m_record;
    ExportCaller m_exports;
    std::unique_ptr<GameWindow> m_windows[2];
    std::unique_ptr<Presenter> m_presenter;
    std::unique_ptr<CommandFile> m_commands;
    std::unique_ptr<CursorWatcher> m_cursor;
    std::atomic<bool> m_quit{false};
    bool m_quitCommanded = false;
    bool m_windowDestroyed = false;
    bool m_secondMade = false;
    unsigned m_framesPresented = 0;
    unsigned m_lastTarget = 0;
    std::int64_t m_presentTicks = 0;
    std::int64_t m_reportStart = 0;
    std::int64_t m_firstFrameStart = 0;
    std::vector<std::thread> m_callThreads;
};

} // namespace SampleGame
