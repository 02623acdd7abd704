#pragma once
// The application's start-up errors.

#include "err/Err.h"
#include "hudlink/impl/OverlayClientApiResult.h"

namespace Overlay::Errors {

struct Base_traits {
    using Parent = Err::Root_traits;
    static constexpr const char* name = "Base";
};

struct Failed_traits {
    using Parent = Base_traits;
    static constexpr const char* name = "Failed";
};

// The result that the failed start-up returns.
class FailedNamedArgumentsSet : public Err::ArgumentsSet<OverlayClientApi::Result> {
public:
    using Err::ArgumentsSet<OverlayClientApi::Result>::ArgumentsSet;

    OverlayClientApi::Result result() const { return get<OverlayClientApi::Result>(); }
};

using Base = Err::GenericError<Base_traits>;
using Failed = Err::GenericError<Failed_traits>;
// A start-up failure with the result to return; catch it before Failed and Base.
using FailedEx = Err::GenericErrorEx<Failed_traits, FailedNamedArgumentsSet, OverlayClientApi::Result>;

} // namespace Overlay::Errors
