#pragma once
// Errors that carry a Windows error code.

#include "err/Error2.h"

#include <windows.h>

#include <memory>
#include <string>

namespace Err {

// Names Windows system errors: Win32 error codes and HRESULTs.
struct SystemError_t {};

template <typename Kind>
class CodeBasedError;

// The Windows code lives here only; the base code stays that of a message error.
template <>
class CodeBasedError<SystemError_t> : public Error2 {
public:
    CodeBasedError(DWORD code, const std::string& message);
    CodeBasedError(const CodeBasedError&) = default;
    CodeBasedError& operator=(const CodeBasedError&) = default;
    ~CodeBasedError() override;

    // Error2's text, then " " and the English Windows text when there is one, then " (" and
    // the code as a signed decimal number and ")", so an HRESULT prints negative.
    const char* what() const noexcept override;
    [[noreturn]] void raise() const override;
    const std::string& typeName() const override;
    std::shared_ptr<Error> clone() const override;

    DWORD code() const noexcept { return code_; }

private:
    mutable std::string what_;
    DWORD code_;
};

} // namespace Err
