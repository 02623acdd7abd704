#pragma once
// An error kind that carries extra typed values.

#include "err/ArgumentsSet.h"
#include "err/GenericError.h"

#include <memory>
#include <string>
#include <utility>

namespace Err {

// The values add data, not a kind: the type name is that of GenericError<Traits>, and a handler
// for GenericError<Traits> catches it (without the values).
template <typename Traits, typename NamedArgumentsSet, typename... Args>
class GenericErrorEx : public GenericError<Traits>, public NamedArgumentsSet {
public:
    explicit GenericErrorEx(const std::string& message, Args... args)
        : GenericError<Traits>(message), NamedArgumentsSet(std::move(args)...)
    {
    }

    [[noreturn]] void raise() const override { throw *this; }

    const std::string& typeName() const override { return GenericError<Traits>::typeName(); }

    std::shared_ptr<Error> clone() const override { return std::make_shared<GenericErrorEx>(*this); }
};

} // namespace Err
