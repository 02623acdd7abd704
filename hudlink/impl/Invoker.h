#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Overlay {

// Runs tasks on the thread that created it (the game window's thread): at once when invoked
// there, otherwise posted to its message-only window and run when the game's own message loop
// dispatches the message. The last reference may go on any thread; the object is destroyed on
// its own thread.
class Invoker : public std::enable_shared_from_this<Invoker> {
public:
    using Task = std::function<void()>;
    // PostMessageW; a seam for tests, as Wine's queues never fill.
    using PostFunction = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

    static std::shared_ptr<Invoker> create(PostFunction post = &PostMessageW);

    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // True when the task ran or was posted. Never throws.
    bool invoke(Task task) noexcept;

    // Runs a task; nothing it throws leaves.
    static void execute(const Task& task) noexcept;

private:
    explicit Invoker(PostFunction post) : post_(std::move(post)) {}
    ~Invoker();

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void destroyOnOwnerThread(Invoker* invoker) noexcept;

    // The task is made here, inside the guard: its allocation may fail.
    template <class Function>
    bool post(Function&& function) noexcept;
    // The posted task that the WPARAM names, taken out of the outstanding ones; null for a
    // value this invoker never posted.
    std::unique_ptr<Task> takePosted(WPARAM wParam);

    const PostFunction post_;
    DWORD ownerThreadId_ = 0;
    HWND window_ = nullptr;
    // Between a failed post and the next one that succeeds: the failure is logged once, as the
    // callers that retry every frame would fill the log with it.
    std::atomic<bool> postFailing_{false};
    // Any process on the desktop can post to the window: only addresses kept here are run.
    std::mutex postedMutex_;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Task>> posted_;
};

} // namespace Overlay
