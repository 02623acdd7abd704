#include "tools/sample_game/Picture.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace SampleGame {

void writePpm(const Picture& picture, const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    std::fprintf(file.get(), "P6\n%u %u\n255\n", picture.width, picture.height);
    std::vector<unsigned char> bytes;
    bytes.reserve(picture.rgb.size() * 3);
    for (const std::uint32_t colour : picture.rgb) {
        bytes.push_back(static_cast<unsigned char>(colour >> 16));
        bytes.push_back(static_cast<unsigned char>(colour >> 8));
        bytes.push_back(static_cast<unsigned char>(colour));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace SampleGame
