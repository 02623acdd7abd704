#pragma once
// Errors of the named mutexes that guard the shared-memory blocks.

#include "err/Err.h"

namespace Overlay::Ipc::NamedMutexErrors {

struct Base_traits {
    using Parent = Err::Root_traits;
    static constexpr const char* name = "NamedMutex";
};

struct Failed_traits {
    using Parent = Base_traits;
    static constexpr const char* name = "Failed";
};

struct Abandon_traits {
    using Parent = Base_traits;
    static constexpr const char* name = "Abandon";
};

using Base = Err::GenericError<Base_traits>;
using Failed = Err::GenericError<Failed_traits>;
using Abandon = Err::GenericError<Abandon_traits>;

} // namespace Overlay::Ipc::NamedMutexErrors
