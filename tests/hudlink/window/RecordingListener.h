#pragma once
// A window hook listener that keeps every call, with the thread it came on.

#include "hudlink/impl/WindowHookListener.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace WindowTest {

struct Call {
    std::string name;
    DWORD threadId = 0;
    Overlay::Ipc::Stub::KeyEvent key;
    Overlay::Ipc::Stub::MouseMoveEvent move;
    Overlay::Ipc::Stub::MouseClickEvent click;
    Overlay::Ipc::Stub::MouseWheelEvent wheel;
    MSG message{};
    bool ok = false;
};

class RecordingListener : public Overlay::WindowHookListener {
public:
    void onHookError() override { add(named("onHookError")); }
    void onSubclassed(bool ok) override { addWith("onSubclassed", &Call::ok, ok); }
    void onShiftTab() override { add(named("onShiftTab")); }
    void onCtrlSpace() override { add(named("onCtrlSpace")); }
    void onEscape(const MSG& message) override { addWith("onEscape", &Call::message, message); }
    void onWindowMoved() override
    {
        add(named("onWindowMoved"));
        if (throwOnMove)
            throw std::runtime_error("move failed");
    }
    void onWindowResized() override { add(named("onWindowResized")); }
    void onWindowDestroyed() override { add(named("onWindowDestroyed")); }
    void onKeyEvent(const Overlay::Ipc::Stub::KeyEvent& event) override { addWith("onKeyEvent", &Call::key, event); }
    void onMouseMoveEvent(const Overlay::Ipc::Stub::MouseMoveEvent& event) override
    {
        addWith("onMouseMoveEvent", &Call::move, event);
    }
    void onMouseClickEvent(const Overlay::Ipc::Stub::MouseClickEvent& event) override
    {
        addWith("onMouseClickEvent", &Call::click, event);
    }
    void onMouseWheelEvent(const Overlay::Ipc::Stub::MouseWheelEvent& event) override
    {
        addWith("onMouseWheelEvent", &Call::wheel, event);
    }

    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<Call> callsNamed(const std::string& name)
    {
        std::vector<Call> result;
        for (const auto& call : calls())
            if (call.name == name)
                result.push_back(call);
        return result;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const auto& call : calls())
            result.push_back(call.name);
        return result;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    // Waits until some call has the name; false at the deadline.
    bool waitFor(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            for (const auto& call : calls_)
                if (call.name == name)
                    return true;
            return false;
        });
    }

    bool throwOnMove = false;

private:
    static Call named(const char* name)
    {
        Call call;
        call.name = name;
        call.threadId = GetCurrentThreadId();
        return call;
    }
    // A call that carries one value: its argument into the field of its kind.
    template <typename Value>
    void addWith(const char* name, Value Call::*field, const Value& value)
    {
        Call call = named(name);
        call.*field = value;
        add(call);
    }
    void add(const Call& call)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(call);
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

} // namespace WindowTest
