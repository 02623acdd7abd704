#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Overlay {

namespace Private {

class NonCopyable {
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

} // namespace Private

// At most one live T per process; the replacement functions of a hook, which have no object,
// reach it through instance(). Check and store are plain: one thread builds and destroys a T.
template <typename T>
class SingleInstance : private Private::NonCopyable {
public:
    explicit SingleInstance(T* object)
    {
        if (current != nullptr)
            throw std::logic_error(errorText());
        current = object;
    }
    ~SingleInstance() { current = nullptr; }

    static T* instance() noexcept { return current; }

private:
    // "Overlay::SingleInstance<class Overlay::X>::SingleInstance" for T = Overlay::X.
    static std::string errorText()
    {
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        const std::string className = status == 0 && name ? name.get() : typeid(T).name();
        return "Overlay::SingleInstance<class " + className + ">::SingleInstance";
    }

    static inline T* current = nullptr;
};

} // namespace Overlay
