#pragma once
// The system's message hooks, with every handle installed and removed recorded, and a step of the
// test's own between the hook taking effect and its handle going back to the caller.

#include "hudlink/impl/SystemMessageHooking.h"

#include <windows.h>

#include <functional>
#include <mutex>
#include <vector>

namespace WindowTest {

class RecordingMessageHooking : public Overlay::MessageHooking {
public:
    HHOOK install(HOOKPROC procedure, DWORD threadId) override
    {
        const HHOOK hook = Overlay::SystemMessageHooking::get().install(procedure, threadId);
        record(installed_, hook);
        if (hook && beforeReturn)
            beforeReturn();
        return hook;
    }
    bool remove(HHOOK hook) override
    {
        record(removed_, hook);
        return Overlay::SystemMessageHooking::get().remove(hook);
    }

    std::vector<HHOOK> installs()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return installed_;
    }
    std::vector<HHOOK> removes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return removed_;
    }

    // Runs on the installing thread while the hook is in place and its handle not yet returned.
    std::function<void()> beforeReturn;

private:
    void record(std::vector<HHOOK>& hooks, HHOOK hook)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hooks.push_back(hook);
    }

    std::mutex mutex_;
    std::vector<HHOOK> installed_;
    std::vector<HHOOK> removed_;
};

} // namespace WindowTest
