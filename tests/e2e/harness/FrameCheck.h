#pragma once
// What the game's own frames must show: its clear colour alone while the overlay is hidden; the
// clear colour dimmed to 40 % (black at 60 % over it) with the host's picture exact at its
// placement while it is shown.

#include "tests/e2e/harness/Colours.h"
#include "tools/sample_game/Picture.h"

#include <cstdint>
#include <string>

namespace EndToEnd {

using SampleGame::Picture;

struct ShownOverlay {
    std::uint32_t clearColour = 0; // 0xRRGGBB
    int left = 0;                  // the placement's top left corner in the client area
    int top = 0;
    unsigned pictureWidth = 0; // the sample host's picture (tools/sample_host/HostPicture.h)
    unsigned pictureHeight = 0;
    unsigned frameBuffer = 0; // which of the host's frame buffers is shown
};

// Channels of the dimmed frame may differ from the exact 40 % by this much (rounding of the
// blend differs between renderers); the picture must be exact.
constexpr int dimmingTolerance = 2;

// A description of the pixels that differ (the first few, and how many); empty when none does.
std::string overlayMismatches(const Picture& frame, const ShownOverlay& overlay);
std::string plainMismatches(const Picture& frame, std::uint32_t clearColour);

} // namespace EndToEnd
