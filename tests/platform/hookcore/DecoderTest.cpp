#include "platform/hookcore/Decoder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using HookCore::Branch;
using HookCore::decodeInstruction;
using HookCore::Instruction;
using HookCore::Status;

namespace {

struct OracleInstruction {
    std::vector<std::uint8_t> bytes;
    bool ripRelative;
    bool relativeBranch;
    std::string text;
};

struct OracleSequence {
    std::string label;
    std::vector<OracleInstruction> instructions;
};

std::vector<std::uint8_t> parseHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

std::vector<OracleSequence> readOracle(const std::string& path)
{
    std::vector<OracleSequence> sequences;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("@ ", 0) == 0) {
            sequences.push_back({line.substr(2), {}});
            continue;
        }
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        if (sequences.empty() || first == 0 || first == std::string::npos || second == std::string::npos)
            continue;
        const std::string flags = line.substr(first + 1, second - first - 1);
        sequences.back().instructions.push_back({parseHex(line.substr(0, first)), flags.find('R') != std::string::npos,
                                                 flags.find('B') != std::string::npos, line.substr(second + 1)});
    }
    return sequences;
}

std::vector<std::string> oracleFiles()
{
    std::vector<std::string> files;
    const std::string dir = HOOKCORE_ORACLE_DIR;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((dir + "/*.oracle").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do
        files.push_back(dir + "/" + data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return files;
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char buffer[4];
    for (auto byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", byte);
        text += buffer;
    }
    return text;
}

} // namespace

// Each sequence is decoded from its first byte, as a hook would walk a prologue, from a buffer that
// ends where the sequence ends: a decoder that reads too far reports the sequence truncated.
TEST(Decoder, AgreesWithObjdumpOnWineExportsAndRareEncodings)
{
    const auto files = oracleFiles();
    ASSERT_FALSE(files.empty()) << "no oracle files in " << HOOKCORE_ORACLE_DIR;
    std::size_t compared = 0;
    std::vector<std::string> mismatches;
    bool sawVex = false;
    for (const auto& file : files) {
        for (const auto& sequence : readOracle(file)) {
            std::vector<std::uint8_t> code;
            for (const auto& instruction : sequence.instructions)
                code.insert(code.end(), instruction.bytes.begin(), instruction.bytes.end());
            std::size_t offset = 0;
            for (const auto& expected : sequence.instructions) {
                Instruction decoded;
                const Status status = decodeInstruction(code.data() + offset, code.size() - offset, decoded);
                ++compared;
                sawVex |= expected.bytes[0] == 0xC5 || expected.bytes[0] == 0x62;
                std::ostringstream problem;
                if (status != Status::Ok)
                    problem << "status " << static_cast<int>(status);
                else if (decoded.length != expected.bytes.size())
                    problem << "length " << int(decoded.length) << " instead of " << expected.bytes.size();
                else if (decoded.ripRelative != expected.ripRelative)
                    problem << "RIP-relative " << decoded.ripRelative << " instead of " << expected.ripRelative;
                else if ((decoded.branch != Branch::None) != expected.relativeBranch)
                    problem << "relative branch " << (decoded.branch != Branch::None) << " instead of "
                            << expected.relativeBranch;
                if (!problem.str().empty()) {
                    mismatches.push_back(sequence.label + ": " + hex(expected.bytes) + "(" + expected.text +
                                         "): " + problem.str());
                    break; // the rest of this sequence would be read from the wrong offset
                }
                offset += expected.bytes.size();
            }
        }
    }
    EXPECT_GT(compared, 10000u) << "the oracle files hold too little to be a check";
    EXPECT_TRUE(sawVex) << "the rare encodings file was not read";
    std::string report;
    for (std::size_t i = 0; i < mismatches.size() && i < 30; ++i)
        report += mismatches[i] + "\n";
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << compared << " instructions differ, first ones:\n"
                                    << report;
}

struct FieldCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint8_t length;
    bool ripRelative;
    std::uint8_t dispOffset;
    Branch branch;
    std::uint8_t relOffset;
    std::uint8_t relSize;
    bool endsFlow;
};

// The fields the trampoline builder relies on, where objdump gives only a yes or no.
TEST(Decoder, GivesTheOffsetsThatRelocationNeeds)
{
    const FieldCase cases[] = {
        {"jmp [rip+x]", {0xFF, 0x25, 1, 2, 3, 4}, 6, true, 2, Branch::None, 0, 0, true},
        {"mov qword [rip+x], imm32",
         {0x48, 0xC7, 0x05, 1, 2, 3, 4, 5, 6, 7, 8},
         11,
         true,
         3,
         Branch::None,
         0,
         0,
         false},
        {"cmp byte [rip+x], imm8 after a segment prefix",
         {0x2E, 0x80, 0x3D, 1, 2, 3, 4, 9},
         8,
         true,
         3,
         Branch::None,
         0,
         0,
         false},
        {"call rel32", {0xE8, 1, 2, 3, 4}, 5, false, 0, Branch::Call, 1, 4, false},
        {"jmp rel8", {0xEB, 0x10}, 2, false, 0, Branch::Jmp, 1, 1, true},
        {"jne rel32", {0x0F, 0x85, 1, 2, 3, 4}, 6, false, 0, Branch::Jcc, 2, 4, false},
        {"jrcxz rel8", {0xE3, 0x05}, 2, false, 0, Branch::Loop, 1, 1, false},
        {"xbegin rel32", {0xC7, 0xF8, 1, 2, 3, 4}, 6, false, 0, Branch::Xbegin, 2, 4, false},
        {"ret imm16", {0xC2, 0x08, 0x00}, 3, false, 0, Branch::None, 0, 0, true},
        {"int3", {0xCC}, 1, false, 0, Branch::None, 0, 0, true},
        {"ud2", {0x0F, 0x0B}, 2, false, 0, Branch::None, 0, 0, true},
        {"jmp rax", {0xFF, 0xE0}, 2, false, 0, Branch::None, 0, 0, true},
        {"call [rip+x] does not end the flow", {0xFF, 0x15, 1, 2, 3, 4}, 6, true, 2, Branch::None, 0, 0, false},
        {"REX before a legacy prefix is dropped", {0x48, 0x66, 0xB8, 1, 2}, 5, false, 0, Branch::None, 0, 0, false},
    };
    for (const auto& c : cases) {
        Instruction decoded;
        ASSERT_EQ(decodeInstruction(c.bytes.data(), c.bytes.size(), decoded), Status::Ok) << c.name;
        EXPECT_EQ(decoded.length, c.length) << c.name;
        EXPECT_EQ(decoded.ripRelative, c.ripRelative) << c.name;
        if (c.ripRelative) {
            EXPECT_EQ(decoded.dispOffset, c.dispOffset) << c.name;
        }
        EXPECT_EQ(decoded.branch, c.branch) << c.name;
        EXPECT_EQ(decoded.relOffset, c.relOffset) << c.name;
        EXPECT_EQ(decoded.relSize, c.relSize) << c.name;
        EXPECT_EQ(decoded.endsFlow, c.endsFlow) << c.name;
    }
}

TEST(Decoder, RefusesCutAndInvalidInstructions)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Status status;
    } cases[] = {
        {"empty", {}, Status::Truncated},
        {"prefixes only", {0x66, 0x48}, Status::Truncated},
        {"disp32 cut", {0x48, 0x8B, 0x05, 1, 2}, Status::Truncated},
        {"imm64 cut", {0x48, 0xB8, 1, 2, 3, 4, 5, 6, 7}, Status::Truncated},
        {"more than 15 bytes", std::vector<std::uint8_t>(15, 0x66), Status::Truncated},
        {"PUSH ES is invalid in 64-bit mode", {0x06}, Status::UnknownInstruction},
        {"far call is invalid in 64-bit mode", {0x9A, 1, 2, 3, 4, 5, 6}, Status::UnknownInstruction},
    };
    const std::uint8_t nothing = 0x90;
    for (const auto& c : cases) {
        Instruction decoded;
        const std::uint8_t* code = c.bytes.empty() ? &nothing : c.bytes.data();
        EXPECT_EQ(decodeInstruction(code, c.bytes.size(), decoded), c.status) << c.name;
    }
}
