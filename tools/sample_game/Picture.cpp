#include "tools/sample_game/Picture.h"

#include <cstdio>
#include <fstream>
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

Picture readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get(); // the one whitespace byte before the pixels
    if (!in || magic != "P6" || maximum != 255 || picture.width == 0 || picture.height == 0) {
        throw std::runtime_error("not a P6 picture of 8-bit channels: " + path);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("a picture shorter than its size: " + path);
    }
    picture.rgb.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
        picture.rgb[i] = static_cast<std::uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
    }
    return picture;
}

} // namespace SampleGame
