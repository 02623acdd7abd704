#include "overlay_common/ipc/OverlappedEvent.h"

#include "err/Err.h"

namespace Overlay::Ipc {

OverlappedEvent::OverlappedEvent() : OVERLAPPED{}
{
    hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (hEvent == nullptr) {
        Err::makeSystemError(::GetLastError(), "Failed to create event.")->raise();
    }
}

OverlappedEvent::~OverlappedEvent()
{
    ::CloseHandle(hEvent);
}

void OverlappedEvent::reset() noexcept
{
    Internal = 0;
    InternalHigh = 0;
    Offset = 0;
    OffsetHigh = 0;
    // ReadFile, WriteFile and ConnectNamedPipe reset the event themselves as they start.
}

} // namespace Overlay::Ipc
