#pragma once
// One visible top-level window of the game, made and served on the window thread. Its window
// procedure records the keyboard and mouse button messages that reach it (the player's input
// that the game itself sees) and notes a close request instead of closing. A window destroyed
// through destroy() ("destroyed" in the record) counts as a close request.

#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"

#include <windows.h>

#include <atomic>

namespace SampleGame {

class GameWindow {
public:
    // Client area of `size` at (x, y) of the screen.
    GameWindow(GameRecord& record, const wchar_t* title, Size size, int x, int y);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    HWND handle() const { return m_window; }
    bool closeRequested() const { return m_closeRequested.load(); }
    // Destroys the window on its own thread, from any thread, as a game that quits does.
    void destroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void recordInput(UINT message, WPARAM wParam, LPARAM lParam);

    GameRecord& m_record;
    HWND m_window = nullptr;
    std::atomic<bool> m_closeRequested{false};
};

} // namespace SampleGame
