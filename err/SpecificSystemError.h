#pragma once
// The system errors that callers tell apart by their kind.

#include "err/CodeBasedError.h"

#include <memory>
#include <string>

namespace Err {

namespace System {

struct AccessDenied_t {
    static constexpr const char* name = "AccessDenied";
};

struct FileNotFound_t {
    static constexpr const char* name = "FileNotFound";
};

struct OutOfDiskSpace_t {
    static constexpr const char* name = "OutOfDiskSpace";
};

struct Cancelled_t {
    static constexpr const char* name = "Cancelled";
};

struct ElevationRequired_t {
    static constexpr const char* name = "ElevationRequired";
};

} // namespace System

// A system error of one kind; adds nothing but its type.
template <typename Tag>
class SpecificSystemError : public CodeBasedError<SystemError_t> {
public:
    using CodeBasedError<SystemError_t>::CodeBasedError;

    [[noreturn]] void raise() const override { throw *this; }

    const std::string& typeName() const override
    {
        static const std::string name = CodeBasedError<SystemError_t>::typeName() + "." + Tag::name;
        return name;
    }

    std::shared_ptr<Error> clone() const override { return std::make_shared<SpecificSystemError>(*this); }
};

} // namespace Err
