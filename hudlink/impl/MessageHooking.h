#pragma once

#include <windows.h>

namespace Overlay {

// SetWindowsHookExW with WH_GETMESSAGE for one thread of this process, and UnhookWindowsHookEx.
class MessageHooking {
public:
    virtual ~MessageHooking() = default;
    // Null when the hook cannot be installed; GetLastError says why.
    virtual HHOOK install(HOOKPROC procedure, DWORD threadId) = 0;
    virtual bool remove(HHOOK hook) = 0;
};

} // namespace Overlay
