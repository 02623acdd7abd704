#include "tests/e2e/harness/FrameCheck.h"

#include "tools/sample_host/HostPicture.h"

namespace EndToEnd {

namespace {

class Mismatches {
public:
    void check(unsigned x, unsigned y, std::uint32_t actual, std::uint32_t expected, int tolerance, const char* what)
    {
        if (closeTo(actual, expected, tolerance)) {
            return;
        }
        if (++count_ <= 8) {
            text_ += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + what + ": " + colourText(actual) +
                     " instead of " + colourText(expected) + "\n";
        }
    }

    std::string text() const
    {
        return count_ == 0 ? std::string() : std::to_string(count_) + " pixels differ:\n" + text_;
    }

private:
    unsigned count_ = 0;
    std::string text_;
};

} // namespace

std::string overlayMismatches(const Picture& frame, const ShownOverlay& overlay)
{
    const std::uint32_t dimmed = scaled(overlay.clearColour, 0.4);
    Mismatches mismatches;
    for (unsigned y = 0; y < frame.height; ++y) {
        for (unsigned x = 0; x < frame.width; ++x) {
            const long px = static_cast<long>(x) - overlay.left;
            const long py = static_cast<long>(y) - overlay.top;
            const bool inside = px >= 0 && py >= 0 && px < static_cast<long>(overlay.pictureWidth) &&
                                py < static_cast<long>(overlay.pictureHeight);
            if (inside) {
                const std::uint32_t expected =
                    SampleHost::hostPicturePixel(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py),
                                                 overlay.pictureWidth, overlay.pictureHeight, overlay.frameBuffer);
                mismatches.check(x, y, frame.at(x, y), expected & 0xFFFFFF, 0, "picture");
            } else {
                mismatches.check(x, y, frame.at(x, y), dimmed, dimmingTolerance, "dimmed");
            }
        }
    }
    return mismatches.text();
}

std::string plainMismatches(const Picture& frame, std::uint32_t clearColour)
{
    Mismatches mismatches;
    for (unsigned y = 0; y < frame.height; ++y) {
        for (unsigned x = 0; x < frame.width; ++x) {
            mismatches.check(x, y, frame.at(x, y), clearColour, 0, "game");
        }
    }
    return mismatches.text();
}

} // namespace EndToEnd
