#pragma once
// The sample game's tests: what both APIs share.

#include "tests/tools/sample_game/SampleGameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SampleGameTests {

using Options = std::vector<std::string>;

struct ApiCase {
    const char* api;
    // Wine hands back a cleared back buffer after a discarding Present: readbacks use these.
    const char* preservingEffect;
    // The record event of a back-buffer resize: ResizeBuffers or Reset.
    const char* resizeEvent;
};

// The scenarios that both APIs run (SampleGameApiTest.cpp); each API's program instantiates them.
class SampleGameTest : public testing::TestWithParam<ApiCase> {
protected:
    GameRun run(Options options) const
    {
        options.insert(options.begin(), {"--api", GetParam().api});
        return runSampleGame(options);
    }
};

std::string apiName(const testing::TestParamInfo<ApiCase>& info);

// Exit code 0, no failed call and an exit line that says so.
testing::AssertionResult cleanExit(const GameRun& game);

} // namespace SampleGameTests
