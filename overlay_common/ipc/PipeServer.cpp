#include "overlay_common/ipc/PipeServer.h"

#include "log/Log.h"
#include "overlay_common/ipc/ConnectedPipeClient.h"
#include "overlay_common/ipc/InterruptibleWait.h"
#include "overlay_common/ipc/OverlappedEvent.h"
#include "overlay_common/ipc/SecurityAttributes.h"

#include <thrift/transport/TTransportException.h>

namespace Overlay::Ipc {

namespace {

using apache::thrift::transport::TTransportException;

[[noreturn]] void throwWaitClientFailed(DWORD code)
{
    throw TTransportException(
        TTransportException::INTERNAL_ERROR,
        Log::formatUtf8(L"PipeServer: failed to wait client, error = %0", static_cast<unsigned long>(code)));
}

// Cancels a pending connect and waits until the system no longer uses its record.
void cancelConnect(HANDLE pipe, OverlappedEvent& record) noexcept
{
    if (::CancelIoEx(pipe, &record)) {
        ::WaitForSingleObject(record.hEvent, INFINITE);
        return;
    }
    const DWORD error = ::GetLastError();
    // A cancel the system refused must not hang the serve task.
    if (error != ERROR_NOT_FOUND && ::WaitForSingleObject(record.hEvent, 1000) != WAIT_OBJECT_0) {
        LOG_ERROR(L"PipeServer: failed to cancel a pending connect, error = %0", static_cast<unsigned long>(error));
    }
}

} // namespace

PipeServer::PipeServer(std::string path, bool singleInstance, std::shared_ptr<SecurityAttributes> securityAttributes,
                       std::uint32_t clientTimeout)
    : path_(std::move(path)), securityAttributes_(std::move(securityAttributes)), clientTimeout_(clientTimeout),
      singleInstance_(singleInstance)
{
    try {
        interrupt_ = std::make_shared<ATL::CEvent>();
        if (!interrupt_->Create(nullptr, TRUE, FALSE, nullptr)) {
            throw TTransportException(TTransportException::UNKNOWN, "Failed to create PipeServer");
        }
    } catch (const TTransportException&) {
        throw;
    } catch (...) {
        throw TTransportException(TTransportException::UNKNOWN, "Failed to create PipeServer");
    }
}

PipeServer::~PipeServer()
{
    interrupt_->Set();
    closeInstance();
}

void PipeServer::listen()
{
    interrupt_->Reset();
    createInstance(true);
}

void PipeServer::interrupt()
{
    interrupt_->Set();
}

void PipeServer::close()
{
    interrupt();
    closeInstance();
}

void PipeServer::closeInstance() noexcept
{
    if (pipe_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }
}

SECURITY_ATTRIBUTES* PipeServer::securityAttributes() const noexcept
{
    return securityAttributes_.get();
}

void PipeServer::createInstance(bool first)
{
    if (pipe_ != INVALID_HANDLE_VALUE) {
        return;
    }
    // The first-instance flag makes listen fail when another process serves this name.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    const DWORD pipeMode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    pipe_ = ::CreateNamedPipeA(path_.c_str(), openMode, pipeMode, singleInstance_ ? 1 : PIPE_UNLIMITED_INSTANCES, 0, 0,
                               0, securityAttributes());
    if (pipe_ == INVALID_HANDLE_VALUE) {
        throw TTransportException(TTransportException::NOT_OPEN,
                                  Log::formatUtf8(L"PipeServer: failed to create pipe, error = %0",
                                                  static_cast<unsigned long>(::GetLastError())));
    }
}

void PipeServer::connect()
{
    for (;;) {
        OverlappedEvent record;
        if (::ConnectNamedPipe(pipe_, &record)) {
            // Overlapped mode never reports success here.
            const DWORD error = ::GetLastError();
            if (error == ERROR_IO_PENDING) {
                cancelConnect(pipe_, record);
            }
            throwWaitClientFailed(error);
        }
        switch (const DWORD error = ::GetLastError()) {
        case ERROR_PIPE_CONNECTED: return;
        case ERROR_IO_PENDING:
            switch (waitInterruptible(*interrupt_, record, INFINITE)) {
            case WaitOutcome::Completed: {
                DWORD bytes = 0;
                if (::GetOverlappedResult(pipe_, &record, &bytes, FALSE)) {
                    return;
                }
                throwWaitClientFailed(::GetLastError());
            }
            case WaitOutcome::Interrupted: cancelConnect(pipe_, record); throwInterrupted();
            default: {
                const DWORD waitError = ::GetLastError();
                cancelConnect(pipe_, record);
                throwWaitFailed(waitError);
            }
            }
        case ERROR_NO_DATA:
            // A client came and went before this wait: drop it and wait for the next.
            ::DisconnectNamedPipe(pipe_);
            break;
        default: throwWaitClientFailed(error);
        }
    }
}

std::shared_ptr<apache::thrift::transport::TTransport> PipeServer::acceptImpl()
{
    // An interrupted server refuses every wait until the next listen.
    if (::WaitForSingleObject(*interrupt_, 0) == WAIT_OBJECT_0) {
        throwInterrupted();
    }
    createInstance(false);
    connect();
    HANDLE connected = pipe_;
    if (!singleInstance_) {
        pipe_ = INVALID_HANDLE_VALUE; // the connection closes it
    }
    std::shared_ptr<ConnectedPipeClient> client;
    try {
        client = std::make_shared<ConnectedPipeClient>(connected, interrupt_, singleInstance_, clientTimeout_);
    } catch (...) {
        if (!singleInstance_) {
            ::CloseHandle(connected);
        }
        throw;
    }
    if (!singleInstance_) {
        createInstance(false);
    }
    return client;
}

} // namespace Overlay::Ipc
