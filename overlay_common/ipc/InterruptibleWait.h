#pragma once
// The wait of the server side: an operation's completion or the server's interrupt event.

#include <windows.h>

namespace Overlay::Ipc {

// Owner name of every server-side pipe error.
extern const char pipeServerName[];

enum class WaitOutcome { Completed, Interrupted, TimedOut, Failed };

// The interrupt wins when both events are signalled. After Failed, GetLastError tells why.
WaitOutcome waitInterruptible(HANDLE interruptEvent, const OVERLAPPED& record, DWORD timeout);

// INTERRUPTED "PipeServer: interrupted".
[[noreturn]] void throwInterrupted();

// INTERNAL_ERROR "PipeServer: failed to wait, error = <code>".
[[noreturn]] void throwWaitFailed(DWORD code);

} // namespace Overlay::Ipc
