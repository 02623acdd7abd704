#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Overlay::Ipc {
class SecurityAttributes;

// A Windows named mutex shared with the host. Failures raise NamedMutexErrors, logged first.
class NamedMutex {
public:
    // Creates the mutex, or opens it when it exists; *alreadyExisted (when given) tells which.
    NamedMutex(std::string name, bool initialOwner, bool* alreadyExisted,
               std::shared_ptr<SecurityAttributes> securityAttributes, bool throwOnAbandon);
    // Opens an existing mutex for waiting (SYNCHRONIZE only).
    NamedMutex(std::string name, bool throwOnAbandon);
    ~NamedMutex();

    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when acquired (an abandoned mutex counts unless throwOnAbandon), false on time-out.
    bool wait(std::uint32_t timeoutMs);
    // Returns only with the mutex held.
    void lock();
    // Whether ReleaseMutex succeeded.
    bool unlock();

    const std::string& name() const { return name_; }
    bool throwOnAbandon() const { return throwOnAbandon_; }

private:
    void close() noexcept;

    bool throwOnAbandon_;
    std::string name_;
    HANDLE handle_ = nullptr;
};
} // namespace Overlay::Ipc
