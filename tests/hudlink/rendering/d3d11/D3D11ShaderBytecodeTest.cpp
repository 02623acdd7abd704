// The generated shader blobs: valid containers, and signatures that link stage to stage.
#include "hudlink/impl/rendering/d3d/d3d11/D3D11ShaderBytecode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace Bytecode = Overlay::Rendering::D3D11ShaderBytecode;

std::uint32_t readU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t rotl(std::uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

// The MD5 compression function over one 64-byte block.
void md5Block(std::uint32_t state[4], const unsigned char* block)
{
    static const std::uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int r[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = readU32(block + i * 4);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + k[i] + m[g], r[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void putU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The container's checksum: MD5 rounds over everything after the checksum field, with the
// container's own padding (the bit count in the first word of the last block, not the end).
std::array<std::uint32_t, 4> containerChecksum(const unsigned char* blob, std::size_t size)
{
    const unsigned char* data = blob + 20;
    const std::uint32_t length = static_cast<std::uint32_t>(size - 20);
    const std::uint32_t bits = length * 8;
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const std::uint32_t full = length / 64 * 64;
    for (std::uint32_t offset = 0; offset < full; offset += 64)
        md5Block(state, data + offset);

    const std::uint32_t left = length - full;
    unsigned char block[64] = {};
    if (left >= 56) {
        std::memcpy(block, data + full, left);
        block[left] = 0x80;
        md5Block(state, block);
        std::memset(block, 0, sizeof block);
        putU32(block, bits);
    } else {
        putU32(block, bits);
        std::memcpy(block + 4, data + full, left);
        block[4 + left] = 0x80;
    }
    putU32(block + 60, (bits >> 2) | 1);
    md5Block(state, block);
    return {state[0], state[1], state[2], state[3]};
}

struct Blob {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

const Blob blobs[] = {
    {"fill vertex shader", Bytecode::fillVertexShader, sizeof Bytecode::fillVertexShader},
    {"fill pixel shader", Bytecode::fillPixelShader, sizeof Bytecode::fillPixelShader},
    {"bitmap vertex shader", Bytecode::bitmapVertexShader, sizeof Bytecode::bitmapVertexShader},
    {"bitmap pixel shader", Bytecode::bitmapPixelShader, sizeof Bytecode::bitmapPixelShader},
};

TEST(D3D11ShaderBytecodeTest, EveryBlobIsAContainerWithAValidChecksum)
{
    for (const auto& blob : blobs) {
        ASSERT_GE(blob.size, 32u) << blob.name;
        EXPECT_EQ(0, std::memcmp(blob.data, "DXBC", 4)) << blob.name;
        EXPECT_EQ(blob.size, readU32(blob.data + 24)) << blob.name << ": size field";
        const auto expected = containerChecksum(blob.data, blob.size);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(expected[i], readU32(blob.data + 4 + 4 * i)) << blob.name << ": checksum word " << i;
    }
}

TEST(D3D11ShaderBytecodeTest, ChecksumCatchesAChangedByte)
{
    const auto& blob = blobs[3];
    std::vector<unsigned char> copy(blob.data, blob.data + blob.size);
    copy[copy.size() - 7] ^= 0x01;
    const auto checksum = containerChecksum(copy.data(), copy.size());
    EXPECT_NE(checksum[0], readU32(copy.data() + 4));
}

struct SignatureElement {
    std::string semantic;
    std::uint32_t index;
    std::uint32_t systemValue;
    std::uint32_t reg;
};

// The elements of an input (ISGN) or output (OSGN) signature chunk.
std::vector<SignatureElement> signature(const Blob& blob, const char* tag)
{
    std::vector<SignatureElement> elements;
    const std::uint32_t chunks = readU32(blob.data + 28);
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint32_t offset = readU32(blob.data + 32 + 4 * i);
        if (std::memcmp(blob.data + offset, tag, 4) != 0)
            continue;
        const unsigned char* chunk = blob.data + offset + 8;
        const std::uint32_t count = readU32(chunk);
        for (std::uint32_t e = 0; e < count; ++e) {
            const unsigned char* element = chunk + 8 + e * 24;
            elements.push_back({reinterpret_cast<const char*>(chunk + readU32(element)), readU32(element + 4),
                                readU32(element + 8), readU32(element + 16)});
        }
    }
    return elements;
}

TEST(D3D11ShaderBytecodeTest, BitmapPixelShaderReadsTheVertexShaderOutputsByRegister)
{
    const auto outputs = signature(blobs[2], "OSGN");
    const auto inputs = signature(blobs[3], "ISGN");
    ASSERT_EQ(2u, outputs.size());
    EXPECT_EQ("SV_POSITION", outputs[0].semantic);
    EXPECT_EQ("TEXCOORD", outputs[1].semantic);
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        bool found = false;
        for (const auto& output : outputs) {
            if (output.semantic == input.semantic && output.index == input.index) {
                found = true;
                EXPECT_EQ(output.reg, input.reg) << input.semantic << " sits in another register";
            }
        }
        EXPECT_TRUE(found) << input.semantic << " is not written by the vertex shader";
    }
}

TEST(D3D11ShaderBytecodeTest, VertexShadersTakeTheInputLayoutsSemantics)
{
    const auto fill = signature(blobs[0], "ISGN");
    ASSERT_EQ(1u, fill.size());
    EXPECT_EQ("POSITION", fill[0].semantic);
    const auto bitmap = signature(blobs[2], "ISGN");
    ASSERT_EQ(2u, bitmap.size());
    EXPECT_EQ("POSITION", bitmap[0].semantic);
    EXPECT_EQ("TEXCOORD", bitmap[1].semantic);
}

} // namespace
