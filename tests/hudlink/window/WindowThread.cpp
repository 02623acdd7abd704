#include "tests/hudlink/window/WindowThread.h"

namespace WindowTest {
namespace {

const UINT markerMessage = WM_APP + 77;
const UINT runMessage = WM_APP + 1;

WindowThread* current = nullptr;

void registerClass(const wchar_t* name, WNDPROC procedure, UINT style)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace

WindowThread::WindowThread(GameWindowOptions options)
{
    current = this;
    thread_ = std::thread([this, options] { main(options); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
}

WindowThread::~WindowThread()
{
    run([] { PostQuitMessage(0); });
    thread_.join();
    current = nullptr;
}

void WindowThread::main(GameWindowOptions options)
{
    registerClass(L"HudlinkTestRunner", &WindowThread::runnerProcedure, 0);
    registerClass(L"HudlinkTestGame", &WindowThread::gameProcedure, 0);
    registerClass(L"HudlinkTestGameDoubleClicks", &WindowThread::gameProcedure, CS_DBLCLKS);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    runner_ =
        CreateWindowExW(0, L"HudlinkTestRunner", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    const RECT& r = options.rect;
    window_ = CreateWindowExW(0, options.doubleClicks ? L"HudlinkTestGameDoubleClicks" : L"HudlinkTestGame",
                              L"hudlink test game", WS_POPUP | (options.visible ? WS_VISIBLE : 0), r.left, r.top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    threadId_ = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
    }
    changed_.notify_all();

    // The game's own loop.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (IsWindow(window_))
        DestroyWindow(window_);
    DestroyWindow(runner_);
}

void WindowThread::run(const std::function<void()>& f)
{
    SendMessageW(runner_, runMessage, 0, reinterpret_cast<LPARAM>(&f));
}

HWND WindowThread::createChild()
{
    HWND child = nullptr;
    run([&] {
        child = CreateWindowExW(0, L"HudlinkTestGame", nullptr, WS_CHILD, 0, 0, 10, 10, window_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    });
    return child;
}

void WindowThread::setKeys(std::initializer_list<int> down)
{
    run([&] {
        BYTE keys[256] = {};
        for (int key : down)
            keys[key] = 0x80;
        SetKeyboardState(keys);
    });
}

bool WindowThread::sync(std::chrono::milliseconds timeout)
{
    UINT marker = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        marker = ++marker_;
    }
    PostMessageW(window_, markerMessage, marker, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        for (const auto& r : received_)
            if (r.message == markerMessage && r.wParam == marker)
                return true;
        return false;
    });
}

bool WindowThread::waitFor(UINT message, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        for (const auto& r : received_)
            if (r.message == message)
                return true;
        return false;
    });
}

std::vector<Received> WindowThread::received()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool WindowThread::sawMessage(UINT message, HWND window)
{
    for (const auto& r : received())
        if (r.message == message && (!window || r.window == window))
            return true;
    return false;
}

void WindowThread::clearReceived()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

void WindowThread::record(const Received& received)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(received);
    }
    changed_.notify_all();
}

LRESULT CALLBACK WindowThread::gameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (current)
        current->record(Received{window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowThread::runnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == runMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace WindowTest
