#include "overlay_common/ipc/InterruptibleWait.h"

#include "log/Log.h"

#include <thrift/transport/TTransportException.h>

namespace Overlay::Ipc {

using apache::thrift::transport::TTransportException;

const char pipeServerName[] = "PipeServer";

WaitOutcome waitInterruptible(HANDLE interruptEvent, const OVERLAPPED& record, DWORD timeout)
{
    const HANDLE handles[] = {interruptEvent, record.hEvent};
    switch (::WaitForMultipleObjects(2, handles, FALSE, timeout)) {
    case WAIT_OBJECT_0: return WaitOutcome::Interrupted;
    case WAIT_OBJECT_0 + 1: return WaitOutcome::Completed;
    case WAIT_TIMEOUT: return WaitOutcome::TimedOut;
    default: return WaitOutcome::Failed;
    }
}

void throwInterrupted()
{
    throw TTransportException(TTransportException::INTERRUPTED, "PipeServer: interrupted");
}

void throwWaitFailed(DWORD code)
{
    throw TTransportException(
        TTransportException::INTERNAL_ERROR,
        Log::formatUtf8(L"PipeServer: failed to wait, error = %0", static_cast<unsigned long>(code)));
}

} // namespace Overlay::Ipc
