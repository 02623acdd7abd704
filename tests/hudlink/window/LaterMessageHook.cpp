#include "tests/hudlink/window/LaterMessageHook.h"

#include <algorithm>
#include <atomic>

namespace WindowTest {

namespace {

std::atomic<LaterMessageHook*> current{nullptr};

} // namespace

LaterMessageHook::LaterMessageHook(WindowThread& thread) : thread_(thread)
{
    current = this;
    thread_.run([this] { hook_ = SetWindowsHookExW(WH_GETMESSAGE, &record, nullptr, GetCurrentThreadId()); });
}

LaterMessageHook::~LaterMessageHook()
{
    uninstall();
    current = nullptr;
}

void LaterMessageHook::uninstall()
{
    if (hook_ == nullptr)
        return;
    thread_.run([this] { UnhookWindowsHookEx(hook_); });
    hook_ = nullptr;
}

bool LaterMessageHook::saw(UINT message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
}

void LaterMessageHook::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

LRESULT CALLBACK LaterMessageHook::record(int code, WPARAM wParam, LPARAM lParam)
{
    LaterMessageHook* const self = current;
    if (self != nullptr && code == HC_ACTION && (wParam & PM_REMOVE)) {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->messages_.push_back(reinterpret_cast<MSG*>(lParam)->message);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace WindowTest
