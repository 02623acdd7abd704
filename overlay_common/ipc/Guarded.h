#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

namespace Overlay {
// A value reachable only through a guard that holds the lock protecting it. The lock is a
// std::recursive_mutex for state inside the process, or a named mutex (moved in) over a
// pointer to the shared block's view that owns this object.
template <class Lock, class Value>
class Guarded {
public:
    template <class V>
    class BasicGuard {
    public:
        BasicGuard(Lock* lock, V* value) : lock_(lock), value_(value)
        {
            lock_->lock();
            owns_ = true;
        }
        ~BasicGuard()
        {
            if (owns_) {
                lock_->unlock();
            }
        }
        BasicGuard(BasicGuard&& other) noexcept
            : lock_(other.lock_), owns_(std::exchange(other.owns_, false)), value_(other.value_)
        {
        }
        BasicGuard& operator=(BasicGuard&&) = delete;
        BasicGuard(const BasicGuard&) = delete;
        BasicGuard& operator=(const BasicGuard&) = delete;

        V& operator*() const { return *value_; }
        // For a pointer value this reaches the pointee, so guard->member works in both forms.
        auto operator->() const
        {
            if constexpr (std::is_pointer_v<std::remove_const_t<V>>) {
                return *value_;
            } else {
                return value_;
            }
        }
        bool ownsLock() const { return owns_; }

    private:
        Lock* lock_;
        bool owns_ = false;
        V* value_;
    };

    using Guard = BasicGuard<Value>;
    using ConstGuard = BasicGuard<const Value>;

    // Recursive-mutex form: the value is made from args together with the lock.
    template <class... Args, class L = Lock, std::enable_if_t<std::is_default_constructible_v<L>, int> = 0>
    explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...)
    {
    }

    // Named-mutex form: the lock is moved in.
    template <class V, class L = Lock, std::enable_if_t<!std::is_default_constructible_v<L>, int> = 0>
    Guarded(L&& lock, V&& value) : lock_(std::move(lock)), value_(std::forward<V>(value))
    {
    }

    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    Guard lock() { return Guard(&lock_, &value_); }
    ConstGuard lock() const { return ConstGuard(&lock_, &value_); }

private:
    mutable Lock lock_;
    Value value_;
};

template <class Value>
using GuardedRecursive = Guarded<std::recursive_mutex, Value>;
} // namespace Overlay
