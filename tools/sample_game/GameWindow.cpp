#include "tools/sample_game/GameWindow.h"

#include <stdexcept>
#include <utility>

namespace SampleGame {

namespace {

constexpr wchar_t className[] = L"hudlink sample game";
constexpr UINT runTasksMessage = WM_APP + 1;

void registerClassOnce(WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = className;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("cannot register the game's window class");
    }
}

// The player's input as the window procedure sees it; the mouse's moves only when asked, since
// the system makes moves of its own when windows appear under the pointer.
const char* inputName(UINT message, bool withMoves)
{
    switch (message) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    case WM_XBUTTONDOWN: return "WM_XBUTTONDOWN";
    case WM_XBUTTONUP: return "WM_XBUTTONUP";
    case WM_XBUTTONDBLCLK: return "WM_XBUTTONDBLCLK";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_MOUSEHWHEEL: return "WM_MOUSEHWHEEL";
    case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
    case WM_NCLBUTTONUP: return "WM_NCLBUTTONUP";
    case WM_NCRBUTTONDOWN: return "WM_NCRBUTTONDOWN";
    case WM_NCRBUTTONUP: return "WM_NCRBUTTONUP";
    case WM_MOUSEMOVE: return withMoves ? "WM_MOUSEMOVE" : nullptr;
    case WM_NCMOUSEMOVE: return withMoves ? "WM_NCMOUSEMOVE" : nullptr;
    default: return nullptr;
    }
}

} // namespace

GameWindow::GameWindow(GameRecord& record, const wchar_t* title, Size size, int x, int y, bool foreground,
                       bool recordMouseMoves)
    : record_(record), recordMouseMoves_(recordMouseMoves), thread_(::GetCurrentThreadId())
{
    registerClassOnce(&windowProcedure);
    RECT frame{0, 0, static_cast<LONG>(size.width), static_cast<LONG>(size.height)};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = ::CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, x, y, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        throw std::runtime_error("cannot create the game's window");
    }
    ::ShowWindow(window_, foreground ? SW_SHOWNORMAL : SW_SHOWNA);
    if (foreground) {
        ::SetForegroundWindow(window_);
    } else {
        // Beneath the windows of other programs on the display, so that no input meant for
        // them lands on this one.
        ::SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ::UpdateWindow(window_);
}

GameWindow::~GameWindow()
{
    destroy();
}

void GameWindow::destroy()
{
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    ::DestroyWindow(window_);
}

LRESULT CALLBACK GameWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<GameWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || message == WM_NCDESTROY) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == runTasksMessage) {
        self->runPostedTasks();
        return 0;
    }
    if (message == WM_CLOSE) {
        self->closeRequested_ = true;
        return 0;
    }
    if (inputName(message, self->recordMouseMoves_) != nullptr) {
        self->recordInput(message, wParam, lParam);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void GameWindow::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.push_back(std::move(task));
    }
    if (!::PostMessageW(window_, runTasksMessage, 0, 0)) {
        // A destroyed window runs nothing more: the task goes, so that no one waits for it.
        record_.check("PostMessageW", HRESULT_FROM_WIN32(::GetLastError()));
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.pop_back();
        tasksDone_.notify_all();
    }
}

void GameWindow::runPostedTasks()
{
    std::unique_lock<std::mutex> lock(tasksMutex_);
    while (!tasks_.empty()) {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ++tasksRunning_;
        lock.unlock();
        task();
        lock.lock();
        --tasksRunning_;
    }
    tasksDone_.notify_all();
}

void GameWindow::runPostedTasksOrWait()
{
    if (::GetCurrentThreadId() == thread_) {
        runPostedTasks();
        return;
    }
    std::unique_lock<std::mutex> lock(tasksMutex_);
    tasksDone_.wait(lock, [this] { return tasks_.empty() && tasksRunning_ == 0; });
}

void GameWindow::recordInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    record_.write(std::string("input message=") + inputName(message, recordMouseMoves_) +
                  " wparam=" + hexText(static_cast<std::uint32_t>(wParam)) +
                  " lparam=" + hexText(static_cast<std::uint32_t>(lParam)) + " window=" + handleText(window_) +
                  " thread=" + threadText() + " qpc=" + std::to_string(performanceCounter()));
}

} // namespace SampleGame
