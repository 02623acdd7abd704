#pragma once
// The method table of a stand-in for a COM object: the real object's table with some entries
// replaced. Only the replaced methods may be called; the others expect the real object.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace DiagnosticTest {

template <std::size_t count>
class StandInMethods {
public:
    // replaced: {entry, function}
    StandInMethods(const void* real, std::initializer_list<std::pair<std::size_t, const void*>> replaced)
    {
        const void* const* methods = *static_cast<const void* const* const*>(real);
        for (std::size_t i = 0; i < count; ++i)
            table_[i] = methods[i];
        for (const auto& [entry, function] : replaced)
            table_[entry] = function;
    }
    StandInMethods(const StandInMethods&) = delete;
    StandInMethods& operator=(const StandInMethods&) = delete;

    const void* const* table() const { return table_.data(); }

private:
    std::array<const void*, count> table_{};
};

} // namespace DiagnosticTest
