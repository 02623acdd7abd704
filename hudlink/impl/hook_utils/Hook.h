#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Overlay {

// One hooked function. The kit that attaches it overwrites realFunc with its trampoline, and
// detaching writes the target's address back, so replacements always call through realFunc.
class Hook {
public:
    static constexpr std::uint32_t engineMhook = 0;
    static constexpr std::uint32_t engineDetours = 1;

    template <typename Function, typename = std::enable_if_t<std::is_function_v<std::remove_pointer_t<Function>>>>
    Hook(Function realFunc, Function hookFunc, std::string name, bool unhookOnDestroy = true)
        : Hook(reinterpret_cast<void*>(realFunc), reinterpret_cast<void*>(hookFunc), std::move(name), unhookOnDestroy,
               Untyped{})
    {
    }
    ~Hook();
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Read by replacements on any thread while a kit may write it.
    void* realFunc() const { return *static_cast<void* const volatile*>(&realFunc_); }
    void* hookFunc() const { return hookFunc_; }
    const std::string& name() const { return name_; }
    bool attached() const { return attached_; }
    std::uint32_t engine() const { return engine_; }

    // For the engine only.
    void setAttached(bool attached) { attached_ = attached; }
    void setEngine(std::uint32_t engine) { engine_ = engine; }
    void** realFuncField() { return &realFunc_; }

    // Detaches the hook when it is attached.
    void detach();

private:
    struct Untyped {};
    Hook(void* realFunc, void* hookFunc, std::string name, bool unhookOnDestroy, Untyped);

    void* realFunc_;
    void* hookFunc_;
    std::string name_;
    bool attached_ = false;
    bool unhookOnDestroy_;
    std::uint32_t engine_ = engineMhook;
};

using HookList = std::vector<Hook*>;

} // namespace Overlay
