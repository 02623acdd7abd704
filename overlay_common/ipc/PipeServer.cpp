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
    throw TTransportException(TTransportException::INTERNAL_ERROR,
        Log::formatUtf8(L"PipeServer: failed to wait client, error = %0",
            static_cast<unsigned long>(code)));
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
        LOG_ERROR(L"PipeServer: failed to cancel a pending connect, error = %0",
            static_cast<unsigned long>(error));
    }
}

} // namespace

PipeServer::PipeServer(std::string path, bool singleInstance,
    std::shared_ptr<SecurityAttributes> securityAttributes, std::uint32_t clientTimeout)
    : m_path(std::move(path)),
      m_securityAttributes(std::move(securityAttributes)),
      m_clientTimeout(clientTimeout),
      m_singleInstance(singleInstance)
{
    try {
        m_interrupt = std::make_shared<ATL::CEvent>();
        if (!m_interrupt->Create(nullptr, TRUE, FALSE, nullptr)) {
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
    m_interrupt->Set();
    closeInstance();
}

void PipeServer::listen()
{
    m_interrupt->Reset();
    createInstance(true);
}

void PipeServer::interrupt()
{
    m_interrupt->Set();
}

void PipeServer::close()
{
    interrupt();
    closeInstance();
}

void PipeServer::closeInstance() noexcept
{
    if (m_pipe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(m_pipe);
        m_pipe = INVALID_HANDLE_VALUE;
    }
}

SECURITY_ATTRIBUTES* PipeServer::securityAttributes() const noexcept
{
    return m_securityAttributes.get();
}

void PipeServer::createInstance(bool first)
{
    if (m_pipe != INVALID_HANDLE_VALUE) {
        return;
    }
    // The first-instance flag makes listen fail when another process serves this name.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED
        | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    const DWORD pipeMode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT
        | PIPE_REJECT_REMOTE_CLIENTS;
    m_pipe = ::CreateNamedPipeA(m_path.c_str(), openMode, pipeMode,
        m_singleInstance ? 1 : PIPE_UNLIMITED_INSTANCES, 0, 0, 0,
        securityAttributes());
    if (m_pipe == INVALID_HANDLE_VALUE) {
        throw TTransportException(TTransportException::NOT_OPEN,
            Log::formatUtf8(L"PipeServer: failed to create pipe, error = %0",
                static_cast<unsigned long>(::GetLastError())));
    }
}

void PipeServer::connect()
{
    for (;;) {
        OverlappedEvent record;
        if (::ConnectNamedPipe(m_pipe, &record)) {
            // Overlapped mode never reports success here.
            const DWORD error = ::GetLastError();
            if (error == ERROR_IO_PENDING) {
                cancelConnect(m_pipe, record);
            }
            throwWaitClientFailed(error);
        }
        switch (const DWORD error = ::GetLastError()) {
        case ERROR_PIPE_CONNECTED:
            return;
        case ERROR_IO_PENDING:
            switch (waitInterruptible(*m_interrupt, record, INFINITE)) {
            case WaitOutcome::Completed: {
                DWORD bytes = 0;
                if (::GetOverlappedResult(m_pipe, &record, &bytes, FALSE)) {
                    return;
                }
                throwWaitClientFailed(::GetLastError());
            }
            case WaitOutcome::Interrupted:
                cancelConnect(m_pipe, record);
                throwInterrupted();
            default: {
                const DWORD waitError = ::GetLastError();
                cancelConnect(m_pipe, record);
                throwWaitFailed(waitError);
            }
            }
        case ERROR_NO_DATA:
            // A client came and went before this wait: drop it and wait for the next.
            ::DisconnectNamedPipe(m_pipe);
            break;
        default:
            throwWaitClientFailed(error);
        }
    }
}

std::shared_ptr<apache::thrift::transport::TTransport> PipeServer::acceptImpl()
{
    // An interrupted server refuses every wait until the next listen.
    if (::WaitForSingleObject(*m_interrupt, 0) == WAIT_OBJECT_0) {
        throwInterrupted();
    }
    createInstance(false);
    connect();
    HANDLE connected = m_pipe;
    if (!m_singleInstance) {
        m_pipe = INVALID_HANDLE_VALUE; // the connection closes it
    }
    std::shared_ptr<ConnectedPipeClient> client;
    try {
        client = std::make_shared<ConnectedPipeClient>(connected, m_interrupt, m_singleInstance,
            m_clientTimeout);
    } catch (...) {
        if (!m_singleInstance) {
            ::CloseHandle(connected);
        }
        throw;
    }
    if (!m_singleInstance) {
        createInstance(false);
    }
    return client;
}

} // namespace Overlay::Ipc
