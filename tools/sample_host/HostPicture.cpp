#include "tools/sample_host/HostPicture.h"

namespace SampleHost {

namespace {

constexpr std::uint32_t borderColours[] = {0xFFE08020, 0xFF30B050, 0xFF4080E0, 0xFFD04070};
constexpr std::uint32_t titleColour = 0xFF303848;
constexpr std::uint32_t backgroundColour = 0xFF181C24;
constexpr std::uint32_t textColour = 0xFFD8DCE4;

constexpr std::uint32_t border = 4;
constexpr std::uint32_t titleBottom = 20;
constexpr std::uint32_t margin = 10;
constexpr std::uint32_t firstLineTop = 28;
constexpr std::uint32_t lineHeight = 6;
constexpr std::uint32_t linePitch = 12;

// A "line of text": words of 5 to 9 cells of 6 px, one cell of space between them.
bool isText(std::uint32_t x, std::uint32_t line, std::uint32_t lineLength)
{
    if (x < margin || x >= margin + lineLength) {
        return false;
    }
    std::uint32_t cell = (x - margin) / 6;
    for (std::uint32_t word = 0;; ++word) {
        const std::uint32_t wordCells = 5 + (line * 7 + word * 3) % 5;
        if (cell < wordCells) {
            return true;
        }
        if (cell == wordCells) {
            return false;
        }
        cell -= wordCells + 1;
    }
}

} // namespace

std::uint32_t hostPicturePixel(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                               std::uint32_t frame)
{
    if (x < border || y < border || x + border >= width || y + border >= height) {
        return borderColours[frame % 4];
    }
    const std::uint32_t textWidth = width > 2 * margin ? width - 2 * margin : 0;
    if (y < titleBottom) {
        const bool title = y >= 9 && y < 15 && isText(x, 0, textWidth / 2);
        return title ? textColour : titleColour;
    }
    if (y >= firstLineTop && y + border + linePitch <= height) {
        const std::uint32_t line = (y - firstLineTop) / linePitch;
        const bool inLine = (y - firstLineTop) % linePitch < lineHeight;
        // Lines of 60 % to 99 % of the width, like a paragraph's ragged edge.
        const std::uint32_t lineLength = textWidth * (60 + (line * 37) % 40) / 100;
        if (inLine && isText(x, line + 1, lineLength)) {
            return textColour;
        }
    }
    return backgroundColour;
}

void paintHostPicture(std::uint8_t* pixels, std::size_t stride, std::uint32_t width, std::uint32_t height,
                      std::uint32_t frame)
{
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + y * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t colour = hostPicturePixel(x, y, width, height, frame);
            row[4 * x + 0] = static_cast<std::uint8_t>(colour);
            row[4 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[4 * x + 2] = static_cast<std::uint8_t>(colour >> 16);
            row[4 * x + 3] = static_cast<std::uint8_t>(colour >> 24);
        }
    }
}

} // namespace SampleHost
