// The library started in a Direct3D 11 game that already presents, on a device made without
// BGRA support whose back buffer is R8G8B8A8: the overlay is drawn with the exact picture, red
// and blue where the host put them. Windows' Direct2D refuses such a device, so there the
// Direct3D 11 renderer draws; Wine's Direct2D accepts it and draws itself.

#include "tests/e2e/Scenario.h"

#include <hudlink/hudlink.h>

namespace EndToEnd {
namespace {

class LateStart : public Scenario {};

TEST_P(LateStart, DrawsTheExactPictureOnAnRgbaBackBufferOfADeviceWithoutBgraSupport)
{
    HostProcess& host = run_.startHost(
        {"--picture", hostPictureOption, "--script", "window; showOverlay; await onClientStopped 30000"});
    // Neither --bgra nor --format bgra: the game's device and back buffer are as the library
    // finds them, too late for its device-creation hooks to add the flag.
    GameProcess& game = run_.startGame(api(), {"--render-thread"});
    ASSERT_TRUE(game.waitFrames(20));
    const RecordLine device = game.waitForEvent("device");
    EXPECT_EQ(device["requested-flags"], "0x00000000") << device.text;
    EXPECT_EQ(device["format"], "28") << "DXGI_FORMAT_R8G8B8A8_UNORM: " << device.text;
    expectCall("initializeOverlayEx", run_.startArgument(api()), HUDLINK_SUCCESS);
    ASSERT_EQ(waitForClient(), HUDLINK_SUCCESS);
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    EXPECT_TRUE(host.waitForLine("onOverlayShown"));
    EXPECT_EQ(overlayMismatches(game.capture(), shownPicture), "");
    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Apis, LateStart, testing::Values(Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
