// The public header means the same to a C host as to the library's C++.

#include "hudlink/impl/OverlayClientApiResult.h"
#include "tests/hudlink/exports/PublicHeaderLayout.h"

#include <hudlink/hudlink.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(PublicHeader, BlocksHaveTheSameLayoutInCAndCpp)
{
    const std::vector<std::size_t> cpp = {
        sizeof(InitParams),
        offsetof(InitParams, pipeHostName),
        offsetof(InitParams, reserved),
        offsetof(InitParams, logFolder),
        offsetof(InitParams, noCursorHook),
        offsetof(InitParams, graphicsApi),
        offsetof(InitParams, hotkeysEnabled),
        sizeof(LegacyParams),
        offsetof(LegacyParams, reserved),
        offsetof(LegacyParams, logFolder),
        sizeof(TestParams),
        offsetof(TestParams, relativeSize),
        offsetof(TestParams, color),
        offsetof(TestParams, useCef),
        sizeof(HudlinkResult),
        sizeof(bool),
        HUDLINK_GRAPHICS_API_D3D9,
        1,
    };
    std::vector<std::size_t> c(32);
    c.resize(hudlinkLayoutSeenFromC(c.data(), c.size()));
    EXPECT_EQ(cpp, c);
    // The sizes and offsets themselves are asserted in the header, for both languages.
}

// Each of the library's results is the header's constant of the same meaning, or this file
// does not compile.
template <OverlayClientApi::Result result, int constant>
constexpr bool sameResult = static_cast<int>(result) == constant;

using OverlayClientApi::Result;
static_assert(sameResult<Result::Success, HUDLINK_SUCCESS>, "Success");
static_assert(sameResult<Result::InvalidArgument, HUDLINK_INVALID_ARGUMENT>, "InvalidArgument");
static_assert(sameResult<Result::StartupException, HUDLINK_STARTUP_EXCEPTION>, "StartupException");
static_assert(sameResult<Result::HostUnreachable, HUDLINK_HOST_UNREACHABLE>, "HostUnreachable");
static_assert(sameResult<Result::MandatoryHookFailed, HUDLINK_MANDATORY_HOOK_FAILED>, "MandatoryHookFailed");
static_assert(sameResult<Result::BlacklistedModuleLoaded, HUDLINK_BLACKLISTED_MODULE_LOADED>,
              "BlacklistedModuleLoaded");
static_assert(sameResult<Result::WindowNotHooked, HUDLINK_WINDOW_NOT_HOOKED>, "WindowNotHooked");
static_assert(sameResult<Result::OtherError, HUDLINK_OTHER_ERROR>, "OtherError");
static_assert(sameResult<Result::NotInitialized, HUDLINK_NOT_INITIALIZED>, "NotInitialized");
static_assert(sameResult<Result::Stopped, HUDLINK_STOPPED>, "Stopped");

TEST(PublicHeader, ResultConstantsAreTheLibrarysResults)
{
    const Result results[] = {Result::Success,         Result::InvalidArgument,     Result::StartupException,
                              Result::HostUnreachable, Result::MandatoryHookFailed, Result::BlacklistedModuleLoaded,
                              Result::WindowNotHooked, Result::OtherError,          Result::NotInitialized,
                              Result::Stopped};
    for (int i = 0; i < static_cast<int>(std::size(results)); ++i)
        EXPECT_EQ(static_cast<int>(results[i]), hudlinkResultSeenFromC(i)) << "constant " << i;
}

} // namespace
