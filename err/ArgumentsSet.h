#pragma once
// The typed values that an extended error carries.

#include <tuple>
#include <utility>

namespace Err {

template <typename... Args>
struct TypeList {
};

// One value of each argument type, in the order of the list, read by type.
template <typename... Args>
class ArgumentsSet : public TypeList<Args...> {
public:
    explicit ArgumentsSet(Args... args) : values_(std::move(args)...) {}

    template <typename T>
    const T& get() const
    {
        return std::get<T>(values_);
    }

private:
    std::tuple<Args...> values_;
};

} // namespace Err
