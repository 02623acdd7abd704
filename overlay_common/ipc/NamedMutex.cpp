#include "overlay_common/ipc/NamedMutex.h"

#include "err/Err.h"
#include "log/Log.h"
#include "overlay_common/ipc/NamedMutexErrors.h"
#include "overlay_common/ipc/SecurityAttributes.h"
#include "text/TextConversion.h"

#include <utility>

namespace Overlay::Ipc {
namespace {
[[noreturn]] void raiseFailed(const std::string& message, DWORD code)
{
    const NamedMutexErrors::Failed error(Err::makeSystemError(code, std::string()), message);
    throw Log::logError(getLogger(), error, Log::Context(__FILE__, __LINE__));
}

template <class E>
[[noreturn]] void raise(const std::string& message)
{
    const E error(message);
    throw Log::logError(getLogger(), error, Log::Context(__FILE__, __LINE__));
}
} // namespace

NamedMutex::NamedMutex(std::string name, bool initialOwner, bool* alreadyExisted,
                       std::shared_ptr<SecurityAttributes> securityAttributes, bool throwOnAbandon)
    : throwOnAbandon_(throwOnAbandon), name_(std::move(name))
{
    if (name_.empty()) {
        raiseFailed("Unspecified mutex name (create)", ERROR_INVALID_PARAMETER);
    }
    SECURITY_ATTRIBUTES* attributes = securityAttributes.get();
    SetLastError(0);
    handle_ = CreateMutexA(attributes, initialOwner ? TRUE : FALSE, name_.c_str());
    const DWORD lastError = GetLastError();
    if (handle_ == nullptr) {
        raiseFailed("Failed to create mutex", lastError);
    }
    if (alreadyExisted != nullptr) {
        *alreadyExisted = lastError == ERROR_ALREADY_EXISTS;
    }
}

NamedMutex::NamedMutex(std::string name, bool throwOnAbandon) : throwOnAbandon_(throwOnAbandon), name_(std::move(name))
{
    if (name_.empty()) {
        raiseFailed("Unspecified name (open)", ERROR_INVALID_PARAMETER);
    }
    handle_ = OpenMutexA(SYNCHRONIZE, FALSE, name_.c_str());
    if (handle_ == nullptr) {
        raiseFailed("Failed to open mutex", GetLastError());
    }
}

NamedMutex::~NamedMutex()
{
    close();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : throwOnAbandon_(other.throwOnAbandon_), name_(other.name_), handle_(std::exchange(other.handle_, nullptr))
{
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other) {
        close();
        throwOnAbandon_ = other.throwOnAbandon_;
        name_ = other.name_;
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool NamedMutex::wait(std::uint32_t timeoutMs)
{
    if (handle_ == nullptr) {
        raise<NamedMutexErrors::Failed>("Handle is null");
    }
    switch (WaitForSingleObject(handle_, timeoutMs)) {
    case WAIT_OBJECT_0: return true;
    case WAIT_ABANDONED:
        if (throwOnAbandon_) {
            // We own it now: give it back so that the mutex is not left held.
            ReleaseMutex(handle_);
            raise<NamedMutexErrors::Abandon>("Abandon mutex");
        }
        // The data it guards is used as the dead owner left it.
        return true;
    case WAIT_FAILED: raiseFailed("Failed to wait mutex", GetLastError());
    default: return false;
    }
}

void NamedMutex::lock()
{
    if (!wait(INFINITE)) {
        raiseFailed("Failed to lock mutex", GetLastError());
    }
}

bool NamedMutex::unlock()
{
    return handle_ != nullptr && ReleaseMutex(handle_) != FALSE;
}

void NamedMutex::close() noexcept
{
    if (handle_ != nullptr) {
        closeHandle(&handle_);
        handle_ = nullptr;
    }
}
} // namespace Overlay::Ipc
