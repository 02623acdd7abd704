#pragma once
// One visible top-level window of the game, made and served on the window thread. Its window
// procedure records the keyboard, mouse button and wheel messages that reach it (the player's
// input that the game itself sees) and notes a close request instead of closing.

#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace SampleGame {

class GameWindow {
public:
    // Client area of `size` at (x, y) of the screen; shown without the foreground and beneath
    // the other windows of the display unless `foreground` is set.
    GameWindow(GameRecord& record, const wchar_t* title, Size size, int x, int y, bool foreground,
               bool recordMouseMoves);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    HWND handle() const { return window_; }
    bool closeRequested() const { return closeRequested_.load(); }
    // DestroyWindow, on the window thread.
    void destroy();
    // Runs `task` on the window thread when it next serves its queue; the caller goes on.
    void post(std::function<void()> task);
    // Waits until every posted task has run (runs them itself on the window thread).
    void runPostedTasksOrWait();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void recordInput(UINT message, WPARAM wParam, LPARAM lParam);
    void runPostedTasks();

    GameRecord& record_;
    const bool recordMouseMoves_;
    HWND window_ = nullptr;
    std::atomic<bool> closeRequested_{false};
    bool destroyed_ = false;
    DWORD thread_;
    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    std::deque<std::function<void()>> tasks_;
    unsigned tasksRunning_ = 0;
};

} // namespace SampleGame
