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
    : name_(name), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
{
}

PipeBase::~PipeBase()
{
    if (hasHandle()) {
        ::CloseHandle(pipe_);
    }
}

void PipeBase::raise(DWORD code) const
{
    throwPipeError(code, name_);
}

std::uint32_t PipeBase::read(std::uint8_t* buffer, std::uint32_t length)
{
    if (!hasHandle()) {
        raise(ERROR_INVALID_HANDLE);
    }
    if (buffer == nullptr) {
        raise(ERROR_BAD_ARGUMENTS);
    }
    if (readAheadBegin_ == readAheadEnd_) {
        if (length >= readAheadSize) {
            return readFile(buffer, length);
        }
        readAhead_.resize(readAheadSize);
        // Emptied before the read, so that a read that fails hands out nothing of the last one.
        discardReadAhead();
        readAheadEnd_ = readFile(readAhead_.data(), readAheadSize);
    }
    const std::uint32_t count = std::min(length, readAheadEnd_ - readAheadBegin_);
    std::memcpy(buffer, readAhead_.data() + readAheadBegin_, count);
    readAheadBegin_ += count;
    return count;
}

std::uint32_t PipeBase::readFile(std::uint8_t* buffer, std::uint32_t length)
{
    read_.reset();
    DWORD bytes = 0;
    if (::ReadFile(pipe_, buffer, length, &bytes, &read_)) {
        return bytes;
    }
    return waitResult(::GetLastError(), read_, readTimeout_);
}

std::uint32_t PipeBase::readAll(std::uint8_t* buffer, std::uint32_t length)
{
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint32_t got = read(buffer + done, length - done);
        if (got == 0) {
            throw apache::thrift::transport::TTransportException(
                apache::thrift::transport::TTransportException::END_OF_FILE, "No more data to read.");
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
    buffer_.insert(buffer_.end(), buffer, buffer + length);
}

std::uint32_t PipeBase::writeEnd()
{
    // A failed message must never go out in front of the next one.
    const auto emptyBuffer = gsl::finally([this] { buffer_.clear(); });
    if (!hasHandle()) {
        raise(ERROR_INVALID_HANDLE);
    }
    const auto size = static_cast<std::uint32_t>(buffer_.size());
    std::uint32_t sent = 0;
    while (sent < size) {
        write_.reset();
        DWORD bytes = 0;
        if (!::WriteFile(pipe_, buffer_.data() + sent, size - sent, &bytes, &write_)) {
            bytes = waitResult(::GetLastError(), write_, writeTimeout_);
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
        } else if (::GetOverlappedResult(pipe_, &record, &bytes, FALSE)) {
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
    if (!::CancelIoEx(pipe_, &record)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_NOT_FOUND) {
            return true;
        }
        // The system refused the cancel: the operation may still end by itself, but never wait
        // for it without a bound.
        if (::WaitForSingleObject(record.hEvent, failedCancelWait) != WAIT_OBJECT_0) {
            LOG_ERROR(L"%1: failed to cancel a pipe operation, error = %2", std::string(name_),
                      static_cast<unsigned long>(error));
            return false;
        }
    } else {
        ::WaitForSingleObject(record.hEvent, INFINITE);
    }
    DWORD bytes = 0;
    return ::GetOverlappedResult(pipe_, &record, &bytes, FALSE) != FALSE;
}

} // namespace Overlay::Ipc
