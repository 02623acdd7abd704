#include "overlay_common/ipc/ConnectedPipeClient.h"

#include "overlay_common/ipc/InterruptibleWait.h"
#include "overlay_common/ipc/PipeError.h"

namespace Overlay::Ipc {

ConnectedPipeClient::ConnectedPipeClient(HANDLE pipe, std::shared_ptr<ATL::CEvent> interruptEvent, bool singleInstance,
                                         std::uint32_t writeTimeout)
    : PipeBase(pipeServerName, INFINITE, writeTimeout), interrupt_(std::move(interruptEvent)),
      singleInstance_(singleInstance)
{
    if (pipe == INVALID_HANDLE_VALUE) {
        raise(ERROR_INVALID_HANDLE);
    }
    pipe_ = pipe;
}

ConnectedPipeClient::~ConnectedPipeClient()
{
    // The base closes the handle; an instance that the server owns must only be disconnected.
    close();
}

void ConnectedPipeClient::close()
{
    if (!hasHandle()) {
        return;
    }
    cancel(read_);
    cancel(write_);
    if (singleInstance_) {
        ::DisconnectNamedPipe(pipe_);
    } else {
        ::CloseHandle(pipe_);
    }
    pipe_ = INVALID_HANDLE_VALUE;
    discardReadAhead();
}

std::uint32_t ConnectedPipeClient::waitResult(DWORD error, OverlappedEvent& record, DWORD timeout)
{
    if (error != ERROR_IO_PENDING) {
        raise(error);
    }
    switch (waitInterruptible(*interrupt_, record, timeout)) {
    case WaitOutcome::Completed: return PipeBase::waitResult(error, record, 0);
    case WaitOutcome::Interrupted: cancel(record); throwInterrupted();
    case WaitOutcome::TimedOut: cancel(record); raise(WAIT_TIMEOUT);
    case WaitOutcome::Failed:
    default: {
        const DWORD waitError = ::GetLastError();
        cancel(record);
        throwWaitFailed(waitError);
    }
    }
}

} // namespace Overlay::Ipc
