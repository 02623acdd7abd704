#pragma once
// The base of every end-to-end case: one run of its own per case (the case may run beside
// others under ctest -j), the tails of every record and of the library's log printed when the
// case failed, and the steps that most scenarios share.

#include "tests/e2e/harness/FrameCheck.h"
#include "tests/e2e/harness/Run.h"

#include <gtest/gtest.h>

#include <string>

namespace EndToEnd {

// What the scenarios' frames show: the sample game's clear colour, and the sample host's picture
// of --picture 160x100 at its default placement.
constexpr std::uint32_t gameClearColour = 0xC08040;
constexpr const char* hostPictureOption = "160x100";
constexpr ShownOverlay shownPicture{gameClearColour, 32, 32, 160, 100};

class Scenario : public testing::TestWithParam<Api> {
protected:
    Scenario();
    void TearDown() override;

    Api api() const { return GetParam(); }
    // Calls the export in the game and expects its result.
    void expectCall(const std::string& exportName, const std::string& argument, long long expected);
    // Waits until the game's getOverlayClientState gives HUDLINK_SUCCESS: the window is hooked and
    // the client runs. Gives the last result (HUDLINK_WINDOW_NOT_HOOKED while it is not hooked yet).
    long long waitForClient();
    // Ends the game (started with --final-release) and expects the last Releases of its swap
    // chain and device (Direct3D 11) or device and Direct3D object (Direct3D 9) to return 0:
    // nothing of the library holds them.
    void expectQuitReleasesEverything();

    EndToEnd::Run run_; // qualified: testing::Test has a Run of its own
};

// The name of a parameterised case's API, for INSTANTIATE_TEST_SUITE_P.
std::string apiCaseName(const testing::TestParamInfo<Api>& info);

} // namespace EndToEnd
