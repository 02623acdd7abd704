#pragma once

#include <stdexcept>
#include <string>

namespace Overlay {

// One live object per class T, reachable from callbacks that Windows or a hooked function call
// without a context. T names itself with `static constexpr const char* className`.
template <class T>
class SingleInstance {
public:
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    static T* instance() { return object_; }

protected:
    explicit SingleInstance(T* object)
    {
        if (object_)
            throw std::logic_error(std::string("Overlay::SingleInstance<class ") + T::className
                                   + ">::SingleInstance");
        object_ = object;
    }
    ~SingleInstance() { object_ = nullptr; }

private:
    // Objects of one class are built and destroyed by one thread at a time: a plain pointer.
    static inline T* object_ = nullptr;
};

} // namespace Overlay
