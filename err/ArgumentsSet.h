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
    explicit ArgumentsSet(Args... args) : m_values(std::move(args)...) {}

    template <typename T>
    const T& get() const
    {
        return std::get<T>(m_values);
    }

private:
    std::tuple<Args...> m_values;
};

} // namespace Err
