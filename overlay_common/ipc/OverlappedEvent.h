#pragma once
// An OVERLAPPED record that owns its manual-reset completion event.

#include <windows.h>

namespace Overlay::Ipc {

class OverlappedEvent : public OVERLAPPED {
public:
    // Raises the system error of the failed CreateEventW.
    OverlappedEvent();
    OverlappedEvent(const OverlappedEvent&) = delete;
    OverlappedEvent& operator=(const OverlappedEvent&) = delete;
    ~OverlappedEvent();

    // Ready for the next operation: offsets and status zero.
    void reset() noexcept;
};

} // namespace Overlay::Ipc
