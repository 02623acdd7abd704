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

    void setReadTimeout(std::uint32_t milliseconds) noexcept { m_readTimeout = milliseconds; }
    void setWriteTimeout(std::uint32_t milliseconds) noexcept { m_writeTimeout = milliseconds; }

    std::uint32_t read(std::uint8_t* buffer, std::uint32_t length);
    std::uint32_t readAll(std::uint8_t* buffer, std::uint32_t length);
    // Gathers a message; writeEnd sends it.
    void write(const std::uint8_t* buffer, std::uint32_t length);
    // Sends the gathered message; the buffer is empty afterwards, whatever happened.
    std::uint32_t writeEnd();

protected:
    PipeBase(const char* name, std::uint32_t readTimeout, std::uint32_t writeTimeout);

    bool hasHandle() const noexcept { return m_pipe != INVALID_HANDLE_VALUE; }
    // Drops bytes read ahead from a connection that is closing.
    void discardReadAhead() noexcept { m_readAheadBegin = m_readAheadEnd = 0; }

    // Completes the operation that the call on `record` left with `error`, within `timeout`.
    virtual std::uint32_t waitResult(DWORD error, OverlappedEvent& record, DWORD timeout);

    // Cancels what is pending on `record` and makes sure it no longer touches its buffer.
    bool cancel(OverlappedEvent& record) noexcept;

    [[noreturn]] void raise(DWORD code) const;

private:
    std::uint32_t readFile(std::uint8_t* buffer, std::uint32_t length);

protected:

    HANDLE m_pipe = INVALID_HANDLE_VALUE;
    const char* m_name;
    OverlappedEvent m_read;
    OverlappedEvent m_write;
    std::vector<std::uint8_t> m_buffer;
    // The protocol reads a few bytes at a time; one ReadFile takes what has arrived.
    std::vector<std::uint8_t> m_readAhead;
    std::uint32_t m_readAheadBegin = 0;
    std::uint32_t m_readAheadEnd = 0;
    std::uint32_t m_readTimeout;
    std::uint32_t m_writeTimeout;
};

} // namespace Overlay::Ipc
