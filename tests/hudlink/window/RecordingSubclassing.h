#pragma once
// The system's subclassing, with the thread of every call recorded and a failure on request.

#include "hudlink/impl/SystemSubclassing.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace WindowTest {

class RecordingSubclassing : public Overlay::WindowSubclassing {
public:
    bool install(HWND window, SUBCLASSPROC procedure, DWORD_PTR data) override
    {
        record(installThreads);
        if (failInstall) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        return Overlay::SystemSubclassing::get().install(window, procedure, data);
    }
    bool remove(HWND window, SUBCLASSPROC procedure) override
    {
        record(removeThreads);
        return Overlay::SystemSubclassing::get().remove(window, procedure);
    }

    std::vector<DWORD> installs()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return installThreads;
    }
    std::vector<DWORD> removes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return removeThreads;
    }

    bool failInstall = false;

private:
    void record(std::vector<DWORD>& threads)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.push_back(GetCurrentThreadId());
    }

    std::mutex mutex_;
    std::vector<DWORD> installThreads;
    std::vector<DWORD> removeThreads;
};

} // namespace WindowTest
