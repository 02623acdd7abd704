#pragma once
// The error every program error derives from: a message and an optional cause.

#include "err/Error.h"

#include <memory>
#include <string>

namespace Err {

// Keeps only the cause's texts, not the cause itself, so an error owns no other error.
// The base code is 16001 of Err::details::ErrCategory, whose text is empty.
class Error2 : public Error {
public:
    explicit Error2(const std::string& message);
    // A null cause gives the same error as the message alone.
    Error2(std::shared_ptr<Error> cause, const std::string& message);
    Error2(const Error2&) = default;
    Error2& operator=(const Error2&) = default;
    ~Error2() override;

    // "[" type name "]", " " and the base text when there is one, then "\r\n+ " and the
    // cause's what() when there is a cause. Built once, then cached.
    const char* what() const noexcept override;
    [[noreturn]] void raise() const override;
    const std::string& typeName() const override;
    const std::string& fullTypeName() const override;
    std::shared_ptr<Error> clone() const override;

private:
    std::string causeText_;
    std::string causeType_;
    mutable std::string what_;
    mutable std::string fullTypeName_;
};

} // namespace Err
