#pragma once
// Overlapped reads and writes on a named pipe with time-outs, shared by both pipe ends.

#include "overlay_common/ipc/OverlappedEvent.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace Overlay::Ipc {

class PipeBase {
public:
    PipeBase(const PipeBase&) = delete;
    PipeBase& operator=(const PipeBase&) = delete;
    virtual ~PipeBase();

    void setReadTimeout(std::uint32_t milliseconds) noexcept { readTimeout_ = milliseconds; }
    void setWriteTimeout(std::uint32_t milliseconds) noexcept { writeTimeout_ = milliseconds; }

    std::uint32_t read(std::uint8_t* buffer, std::uint32_t length);
    std::uint32_t readAll(std::uint8_t* buffer, std::uint32_t length);
    // Gathers a message; writeEnd sends it.
    void write(const std::uint8_t* buffer, std::uint32_t length);
    // Sends the gathered message; the buffer is empty afterwards, whatever happened.
    std::uint32_t writeEnd();

protected:
    PipeBase(const char* name, std::uint32_t readTimeout, std::uint32_t writeTimeout);

    bool hasHandle() const noexcept { return pipe_ != INVALID_HANDLE_VALUE; }
    // Drops bytes read ahead from a connection that is closing.
    void discardReadAhead() noexcept { readAheadBegin_ = readAheadEnd_ = 0; }

    // Completes the operation that the call on `record` left with `error`, within `timeout`.
    virtual std::uint32_t waitResult(DWORD error, OverlappedEvent& record, DWORD timeout);

    // Cancels what is pending on `record` and makes sure it no longer touches its buffer.
    bool cancel(OverlappedEvent& record) noexcept;

    [[noreturn]] void raise(DWORD code) const;

private:
    std::uint32_t readFile(std::uint8_t* buffer, std::uint32_t length);

protected:
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    const char* name_;
    OverlappedEvent read_;
    OverlappedEvent write_;
    std::vector<std::uint8_t> buffer_;
    // The protocol reads a few bytes at a time; one ReadFile takes what has arrived.
    std::vector<std::uint8_t> readAhead_;
    std::uint32_t readAheadBegin_ = 0;
    std::uint32_t readAheadEnd_ = 0;
    std::uint32_t readTimeout_;
    std::uint32_t writeTimeout_;
};

} // namespace Overlay::Ipc
