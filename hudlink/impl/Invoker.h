#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Overlay {

// Runs tasks on the thread that created it (the game window's thread): at once when invoked
// there, otherwise posted to its message-only window and run when the game's own message loop
// dispatches the message. The last reference may go on any thread; the object is destroyed on
// its own thread.
class Invoker : public std::enable_shared_from_this<Invoker> {
public:
    using Task = std::function<void()>;

    static std::shared_ptr<Invoker> create();

    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // True when the task ran or was posted. Never throws.
    bool invoke(Task task) noexcept;

    // Runs a task; nothing it throws leaves.
    static void execute(const Task& task) noexcept;

private:
    Invoker() = default;
    ~Invoker();

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void destroyOnOwnerThread(Invoker* invoker) noexcept;

    bool post(Task task) noexcept;
    // The posted task that the WPARAM names, taken out of the outstanding ones; null for a
    // value this invoker never posted.
    std::unique_ptr<Task> takePosted(WPARAM wParam);

    DWORD ownerThreadId_ = 0;
    HWND window_ = nullptr;
    // Any process on the desktop can post to the window: only addresses kept here are run.
    std::mutex postedMutex_;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Task>> posted_;
};

} // namespace Overlay
