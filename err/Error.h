#pragma once
// Root of the program's error classes.

#include <memory>
#include <string>
#include <system_error>

namespace Err {

// Every error keeps the message it was made with and can copy itself as its most derived type.
// Only ever made as the base of Err::Error2 or as a copy.
class Error : public std::system_error {
public:
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    ~Error() override;

    const char* what() const noexcept override;
    // Throws a copy of this object as its most derived type.
    [[noreturn]] virtual void raise() const;
    // Dotted type name of the class, e.g. "Error.System.AccessDenied".
    virtual const std::string& typeName() const;
    // Type name followed by the type names of the cause chain, joined by "+".
    virtual const std::string& fullTypeName() const;
    // A copy of this object as its most derived type.
    virtual std::shared_ptr<Error> clone() const;

    const std::string& message() const noexcept { return message_; }

protected:
    Error(std::error_code code, const std::string& message);

private:
    std::string message_;
};

} // namespace Err
