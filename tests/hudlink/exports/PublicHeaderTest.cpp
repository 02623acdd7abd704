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

TEST(PublicHeader, ResultConstantsAreTheLibrarysResults)
{
    using OverlayClientApi::Result;
    const Result results[] = {Result::Success,         Result::InvalidArgument,     Result::StartupException,
                              Result::HostUnreachable, Result::MandatoryHookFailed, Result::BlacklistedModuleLoaded,
                              Result::WindowNotHooked, Result::OtherError,          Result::NotInitialized,
                              Result::Stopped};
    for (int i = 0; i < static_cast<int>(std::size(results)); ++i)
        EXPECT_EQ(static_cast<int>(results[i]), hudlinkResultSeenFromC(i)) << "constant " << i;
}

} // namespace
