#pragma once
// Error kinds of a component, declared by traits instead of written as classes.
//
// A traits type is an empty struct that names the kind and its parent kind:
//     struct Failed_traits
//     {
//         using Parent = Base_traits;            // or Err::Root_traits for a top kind
//         static constexpr const char* name = "Failed";
//     };

#include "err/Error2.h"

#include <memory>
#include <string>
#include <utility>

namespace Err {

// Parent of a component's top kind: that kind derives from Err::Error2.
struct Root_traits {};

template <typename Traits>
class GenericError;

namespace details {

template <typename ParentTraits>
struct GenericErrorBase {
    using type = GenericError<ParentTraits>;
};

template <>
struct GenericErrorBase<Root_traits> {
    using type = Error2;
};

} // namespace details

// Derives from the error of the parent kind, so a handler for the parent catches it.
// Its type name is the parent's, "." and the traits' name.
template <typename Traits>
class GenericError : public details::GenericErrorBase<typename Traits::Parent>::type {
    using Base = typename details::GenericErrorBase<typename Traits::Parent>::type;

public:
    explicit GenericError(const std::string& message) : Base(message) {}

    GenericError(std::shared_ptr<Error> cause, const std::string& message) : Base(std::move(cause), message) {}

    [[noreturn]] void raise() const override { throw *this; }

    const std::string& typeName() const override
    {
        static const std::string name = Base::typeName() + "." + Traits::name;
        return name;
    }

    std::shared_ptr<Error> clone() const override { return std::make_shared<GenericError>(*this); }
};

} // namespace Err
