#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/StartParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

TEST(StartParams, AbsentFieldsHaveTheirDefaultsAndTheThriftLogIsOn)
{
    const Overlay::StartParams params;
    EXPECT_TRUE(params.pipeHostName.empty());
    EXPECT_TRUE(params.logFolder.empty());
    EXPECT_EQ(params.graphicsApi, 0u);
    EXPECT_FALSE(params.noCursorHook);
    EXPECT_FALSE(params.hotkeysEnabled);
    EXPECT_TRUE(params.thriftLog);
}

TEST(OverlayClientApiResult, ValuesAreTheNumbersTheHostReads)
{
    static_assert(std::is_same_v<std::underlying_type_t<OverlayClientApi::Result>, std::int32_t>);
    using OverlayClientApi::Result;
    const struct {
        Result result;
        std::int32_t value;
    } cases[] = {
        {Result::Success, 0},         {Result::InvalidArgument, 1},     {Result::StartupException, 2},
        {Result::HostUnreachable, 4}, {Result::MandatoryHookFailed, 5}, {Result::BlacklistedModuleLoaded, 6},
        {Result::WindowNotHooked, 7}, {Result::OtherError, 11},         {Result::NotInitialized, 12},
        {Result::Stopped, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::int32_t>(c.result), c.value);
}

} // namespace
