#include "overlay_common/ipc/PipeBase.h"

#include "log/Log.h"
#include "overlay_common/ipc/PipeError.h"

#include <thrift/transport/TTransportException.h>

#include <gsl/util>

#include <algorithm>
#include <cstring>

namespace Overlay::Ipc {

namespace {

// How long a cancel that the system refused may still wait for the operation to end.
constexpr DWORD failedCancelWait = 1000;

constexpr std::uint32_t readAheadSize = 4096;

} // namespace

PipeBase::PipeBase(const char* name, std::uint32_t readTimeout, std::uint32_t writeTimeout)
    : m_name(name), m_readTimeout(readTimeout), m_writeTimeout(writeTimeout)
{
}

PipeBase::~PipeBase()
{
    if (hasHandle()) {
        ::CloseHandle(m_pipe);
    }
}

void PipeBase::raise(DWORD code) const
{
    throwPipeError(code, m_name);
}

std::uint32_t PipeBase::read(std::uint8_t* buffer, std::uint32_t length)
{
    if (!hasHandle()) {
        raise(ERROR_INVALID_HANDLE);
    }
    if (buffer == nullptr) {
        raise(ERROR_BAD_ARGUMENTS);
    }
    if (m_readAheadBegin == m_readAheadEnd) {
        if (length >= readAheadSize) {
            return readFile(buffer, length);
        }
        m_readAhead.resize(readAheadSize);
        // Emptied before the read, so that a read that fails hands out nothing of the last one.
        discardReadAhead();
        m_readAheadEnd = readFile(m_readAhead.data(), readAheadSize);
    }
    const std::uint32_t count = std::min(length, m_readAheadEnd - m_readAheadBegin);
    std::memcpy(buffer, m_readAhead.data() + m_readAheadBegin, count);
    m_readAheadBegin += count;
    return count;
}

std::uint32_t PipeBase::readFile(std::uint8_t* buffer, std::uint32_t length)
{
    m_read.reset();
    DWORD bytes = 0;
    if (::ReadFile(m_pipe, buffer, length, &bytes, &m_read)) {
        return bytes;
    }
    return waitResult(::GetLastError(), m_read, m_readTimeout);
}

std::uint32_t PipeBase::readAll(std::uint8_t* buffer, std::uint32_t length)
{
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint32_t got = read(buffer + done, length - done);
        if (got == 0) {
            throw apache::thrift::transport::TTransportException(
                apache::thrift::transport::TTransportException::END_OF_FILE,
                "No more data to read.");
        }
        done += got;
    }
    return done;
}

void PipeBase::write(const std::uint8_t* buffer, std::uint32_t length)
{
    if (buffer == nullptr) {
        raise(ERROR_BAD_ARGUMENTS);
    }
    m_buffer.insert(m_buffer.end(), buffer, buffer + length);
}

std::uint32_t PipeBase::writeEnd()
{
    // A failed message must never go out in front of the next one.
    const auto emptyBuffer = gsl::finally([this] { m_buffer.clear(); });
    if (!hasHandle()) {
        raise(ERROR_INVALID_HANDLE);
    }
    const auto size = static_cast<std::uint32_t>(m_buffer.size());
    std::uint32_t sent = 0;
    while (sent < size) {
        m_write.reset();
        DWORD bytes = 0;
        if (!::WriteFile(m_pipe, m_buffer.data() + sent, size - sent, &bytes, &m_write)) {
            bytes = waitResult(::GetLastError(), m_write, m_writeTimeout);
        }
        if (bytes == 0) {
            // Nothing moved: looping would spin on a pipe that takes nothing.
            raise(ERROR_WRITE_FAULT);
        }
        sent += bytes;
    }
    return sent;
}

std::uint32_t PipeBase::waitResult(DWORD error, OverlappedEvent& record, DWORD timeout)
{
    if (error != ERROR_IO_PENDING) {
        raise(error);
    }
    DWORD failure = ERROR_INVALID_HANDLE;
    if (hasHandle()) {
        DWORD bytes = 0;
        if (timeout != 0 && ::WaitForSingleObject(record.hEvent, timeout) == WAIT_TIMEOUT) {
            failure = WAIT_TIMEOUT;
        } else if (::GetOverlappedResult(m_pipe, &record, &bytes, FALSE)) {
            return bytes;
        } else {
            failure = ::GetLastError();
        }
    }
    if (failure == ERROR_IO_INCOMPLETE || failure == WAIT_TIMEOUT) {
        cancel(record);
    }
    raise(failure);
}

bool PipeBase::cancel(OverlappedEvent& record) noexcept
{
    if (!hasHandle()) {
        return false;
    }
    if (!::CancelIoEx(m_pipe, &record)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_NOT_FOUND) {
            return true;
        }
        // The system refused the cancel: the operation may still end by itself, but never wait
        // for it without a bound.
        if (::WaitForSingleObject(record.hEvent, failedCancelWait) != WAIT_OBJECT_0) {
            LOG_ERROR(L"%1: failed to cancel a pipe operation, error = %2", std::string(m_name),
                static_cast<unsigned long>(error));
            return false;
        }
    } else {
        ::WaitForSingleObject(record.hEvent, INFINITE);
    }
    DWORD bytes = 0;
    return ::GetOverlappedResult(m_pipe, &record, &bytes, FALSE) != FALSE;
}

} // namespace Overlay::Ipc
