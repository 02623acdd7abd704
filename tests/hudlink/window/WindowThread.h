#pragma once
// A thread that plays the game: it owns a game window, pumps its messages with an ordinary
// GetMessage loop, and runs test code on itself when asked.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace WindowTest {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct GameWindowOptions {
    bool visible = false;
    bool doubleClicks = false; // CS_DBLCLKS
    RECT rect{100, 100, 420, 340};
};

class WindowThread {
public:
    explicit WindowThread(GameWindowOptions options = {});
    ~WindowThread();

    HWND window() const { return window_; }
    DWORD threadId() const { return threadId_; }

    // Runs f on the window thread and waits for it; the call bypasses the message hooks.
    void run(const std::function<void()>& f);
    // A child window of the game window, made on the window thread.
    HWND createChild();
    // Holds Shift, Control or others in the window thread's key state (posted keys do not).
    void setKeys(std::initializer_list<int> down);

    // Posts a marker to the game window and waits until the window procedure sees it: every
    // message posted before has then been removed by the loop.
    bool sync(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the game window (or its child) has received the message.
    bool waitFor(UINT message, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::vector<Received> received();
    bool sawMessage(UINT message, HWND window = nullptr);
    void clearReceived();

private:
    static LRESULT CALLBACK gameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK runnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void main(GameWindowOptions options);
    void record(const Received& received);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
    bool started_ = false;
    HWND window_ = nullptr;
    HWND runner_ = nullptr;
    DWORD threadId_ = 0;
    UINT marker_ = 0;
    std::thread thread_;
};

} // namespace WindowTest
