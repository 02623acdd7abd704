#include "hudlink/impl/Invoker.h"

#include "err/MakeSystemError.h"
#include "hudlink/impl/_maintenance/pch.h"

#include <exception>
#include <new>
#include <utility>

namespace Overlay {
namespace {

const wchar_t windowClassName[] = L"OverlayWindowMessageClass";

// Registered once per process; 0 when the registration failed.
UINT taskMessage()
{
    static const UINT message = RegisterWindowMessageW(L"zym_overlay_msg");
    return message;
}

} // namespace

std::shared_ptr<Invoker> Invoker::create(PostFunction post)
{
    const UINT message = taskMessage();
    if (message == 0)
        Err::makeSystemError(GetLastError(), "Failed to register window message")->raise();

    std::shared_ptr<Invoker> invoker(new Invoker(std::move(post)), &Invoker::destroyOnOwnerThread);
    invoker->ownerThreadId_ = GetCurrentThreadId();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Invoker::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = windowClassName;
    // A class left registered by an earlier invoker is reused.
    RegisterClassExW(&windowClass);

    invoker->window_ =
        CreateWindowExW(0, windowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!invoker->window_)
        Err::makeSystemError(GetLastError(), "Failed to create window")->raise();
    SetWindowLongPtrW(invoker->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(invoker.get()));
    return invoker;
}

Invoker::~Invoker()
{
    if (window_)
        DestroyWindow(window_);
}

bool Invoker::invoke(Task task) noexcept
{
    if (GetCurrentThreadId() == ownerThreadId_) {
        // The task may be the destruction: nothing of this object is touched after it.
        execute(task);
        return true;
    }
    // The invoker may be gone when the message is dispatched: the task runs only while it lives.
    return post([owner = weak_from_this(), task = std::move(task)] {
        if (const auto self = owner.lock())
            task();
    });
}

template <class Function>
bool Invoker::post(Function&& function) noexcept
{
    Task* address = nullptr;
    try {
        auto posted = std::unique_ptr<Task>(new (std::nothrow) Task(std::forward<Function>(function)));
        if (!posted) {
            LOG_ERROR(L"Bad alloc");
            return false;
        }
        address = posted.get();
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.emplace(reinterpret_cast<std::uintptr_t>(address), std::move(posted));
    } catch (const std::bad_alloc&) {
        LOG_ERROR(L"Bad alloc");
        return false;
    }

    if (post_(window_, taskMessage(), reinterpret_cast<WPARAM>(address), 0)) {
        postFailing_.store(false);
        return true;
    }
    const DWORD error = GetLastError();
    if (!postFailing_.exchange(true))
        LOG_ERROR(L"Failed to post message, error: %1", static_cast<unsigned long>(error));
    takePosted(reinterpret_cast<WPARAM>(address));
    return false;
}

std::unique_ptr<Invoker::Task> Invoker::takePosted(WPARAM wParam)
{
    std::lock_guard<std::mutex> lock(postedMutex_);
    const auto found = posted_.find(static_cast<std::uintptr_t>(wParam));
    if (found == posted_.end())
        return nullptr;
    auto task = std::move(found->second);
    posted_.erase(found);
    return task;
}

void Invoker::execute(const Task& task) noexcept
{
    try {
        task();
    } catch (const std::exception& error) {
        LOG_ERROR(L"%1", error.what());
    } catch (...) {
        LOG_ERROR(L"Unknown exception");
    }
}

LRESULT CALLBACK Invoker::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Any process can post it; only the invoker's own destruction ends the window.
    if (message == WM_CLOSE)
        return 0;
    if (message == 0 || message != taskMessage())
        return DefWindowProcW(window, message, wParam, lParam);
    if (wParam == 0) {
        LOG_ERROR(L"Can not execute func, wParam is null");
        return 0;
    }
    // The window lives no longer than its invoker: the destruction destroys it first.
    auto* invoker = reinterpret_cast<Invoker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::unique_ptr<Task> task = invoker ? invoker->takePosted(wParam) : nullptr;
    if (!task) {
        LOG_ERROR(L"Can not execute func, wParam is not a posted task: %1", reinterpret_cast<const void*>(wParam));
        return 0;
    }
    execute(*task);
    return 0;
}

void Invoker::destroyOnOwnerThread(Invoker* invoker) noexcept
{
    // Runs although no reference is left, so it goes around invoke's check of the owner.
    Task destruction = [invoker] { delete invoker; };
    if (GetCurrentThreadId() == invoker->ownerThreadId_)
        execute(destruction);
    else
        invoker->post(std::move(destruction));
}

} // namespace Overlay
