// Reading the host's parameter blocks: the pipe-name check, the versions, the legacy block, and
// blocks that end where the host's readable memory ends.

#include "hudlink/ParameterBlocks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using Overlay::StartParams;
using OverlayClientApi::Result;

// Two pages: the first readable and writable, the second no-access, so anything read past the
// end of the first page faults.
class PagePair {
public:
    PagePair()
    {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        pageSize = info.dwPageSize;
        base = static_cast<unsigned char*>(
            ::VirtualAlloc(nullptr, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base == nullptr || !::VirtualProtect(base + pageSize, pageSize, PAGE_NOACCESS, &old))
            throw std::runtime_error("cannot make the page pair");
    }
    ~PagePair() { ::VirtualFree(base, 0, MEM_RELEASE); }
    PagePair(const PagePair&) = delete;
    PagePair& operator=(const PagePair&) = delete;

    // Copies the bytes so that their last one is the last readable byte.
    unsigned char* atEnd(const void* bytes, std::size_t length)
    {
        unsigned char* place = base + pageSize - length;
        std::memcpy(place, bytes, length);
        return place;
    }

private:
    std::size_t pageSize = 0;
    unsigned char* base = nullptr;
};

InitParams fullBlock(std::uint32_t version, const char* pipeHostName)
{
    InitParams block{};
    block.version = version;
    block.pipeHostName = pipeHostName;
    block.noCursorHook = 1;
    block.graphicsApi = 1;
    block.hotkeysEnabled = 1;
    return block;
}

Result parse(const InitParams* block, StartParams& params)
{
    return Overlay::parseInitParams(block, params);
}

TEST(ParameterBlocks, NullBlockAndNullPipeNameAreRefused)
{
    StartParams params;
    EXPECT_EQ(Result::InvalidArgument, parse(nullptr, params));
    const InitParams noName = fullBlock(4, nullptr);
    EXPECT_EQ(Result::InvalidArgument, parse(&noName, params));
    EXPECT_TRUE(params.pipeHostName.empty());
}

TEST(ParameterBlocks, PipeHostNameMustBeShortPrintableAsciiWithoutSeparators)
{
    const struct {
        const char* label;
        std::string name;
        Result expected;
    } cases[] = {
        {"one character", "a", Result::Success},
        {"a host's name", "hudlink_host_1234", Result::Success},
        {"space and tilde, the ends of the range", " ~", Result::Success},
        {"247 characters", std::string(247, 'p'), Result::Success},
        {"empty", "", Result::InvalidArgument},
        {"248 characters", std::string(248, 'p'), Result::InvalidArgument},
        {"far too long", std::string(4000, 'p'), Result::InvalidArgument},
        {"backslash", "pipe\\other", Result::InvalidArgument},
        {"slash", "../pipe", Result::InvalidArgument},
        {"control character", "pipe\x1f", Result::InvalidArgument},
        {"tab", "pi\tpe", Result::InvalidArgument},
        {"DEL", "pipe\x7f", Result::InvalidArgument},
        {"byte above ASCII", "pip\xc3\xa9", Result::InvalidArgument},
    };
    for (const auto& c : cases) {
        StartParams params;
        const InitParams block = fullBlock(4, c.name.c_str());
        EXPECT_EQ(c.expected, parse(&block, params)) << c.label;
        EXPECT_EQ(c.expected == Result::Success ? c.name : std::string(), params.pipeHostName) << c.label;
    }
}

TEST(ParameterBlocks, PipeHostNameIsReadNoFurtherThanItsZeroOr248Bytes)
{
    PagePair pages;
    const struct {
        const char* label;
        std::string bytes; // placed so that its last byte is the last readable one
        Result expected;
    } cases[] = {
        {"short name ending at the page end", std::string("pipe", 5), Result::Success},
        {"247 characters ending at the page end", std::string(247, 'q') + '\0', Result::Success},
        {"248 characters and no zero before the page end", std::string(248, 'q'), Result::InvalidArgument},
    };
    for (const auto& c : cases) {
        StartParams params;
        const auto* name = reinterpret_cast<const char*>(pages.atEnd(c.bytes.data(), c.bytes.size()));
        const InitParams block = fullBlock(1, name);
        EXPECT_EQ(c.expected, parse(&block, params)) << c.label;
    }
}

TEST(ParameterBlocks, FieldsBeyondTheBlocksVersionAreNeverReadAndCountAsZero)
{
    PagePair pages;
    const struct {
        std::uint32_t version;
        std::size_t length; // what a block of this version holds
        bool noCursorHook;
        std::uint32_t graphicsApi;
        bool hotkeysEnabled;
    } cases[] = {
        {0, 28, false, 0, false}, {1, 28, false, 0, false}, {2, 29, true, 0, false},         {3, 33, true, 1, false},
        {4, 34, true, 1, true},   {9, 34, true, 1, true},   {0xFFFFFFFF, 34, true, 1, true},
    };
    for (const auto& c : cases) {
        StartParams params;
        const InitParams full = fullBlock(c.version, "host");
        const auto* block = reinterpret_cast<const InitParams*>(pages.atEnd(&full, c.length));
        ASSERT_EQ(Result::Success, parse(block, params)) << "version " << c.version;
        EXPECT_EQ("host", params.pipeHostName);
        EXPECT_EQ(c.noCursorHook, params.noCursorHook) << "version " << c.version;
        EXPECT_EQ(c.graphicsApi, params.graphicsApi) << "version " << c.version;
        EXPECT_EQ(c.hotkeysEnabled, params.hotkeysEnabled) << "version " << c.version;
        EXPECT_TRUE(params.thriftLog);
        EXPECT_TRUE(params.logFolder.empty());
    }
}

TEST(ParameterBlocks, GraphicsApiAndSwitchesAreTakenAsGiven)
{
    const struct {
        std::uint32_t graphicsApi;
        std::uint8_t switches;
    } cases[] = {{0, 0}, {1, 1}, {2, 0xFF}, {0xFFFFFFFF, 2}};
    for (const auto& c : cases) {
        StartParams params;
        InitParams block = fullBlock(4, "host");
        block.graphicsApi = c.graphicsApi;
        block.noCursorHook = c.switches;
        block.hotkeysEnabled = c.switches;
        ASSERT_EQ(Result::Success, parse(&block, params));
        EXPECT_EQ(c.graphicsApi, params.graphicsApi);
        EXPECT_EQ(c.switches != 0, params.noCursorHook);
        EXPECT_EQ(c.switches != 0, params.hotkeysEnabled);
    }
}

TEST(ParameterBlocks, LogFolderIsDecodedFromUtf8)
{
    const struct {
        const char* folder;
        std::wstring expected;
    } cases[] = {
        {nullptr, L""},
        {"", L""},
        {"C:\\Games\\Logs", L"C:\\Games\\Logs"},
        {"C:\\J\xc3\xa4ger\\\xe6\x97\xa5\xe5\xbf\x97", L"C:\\J\u00e4ger\\\u65e5\u5fd7"},
        {"C:\\\xff\xfe", L"(invalid string)"},
    };
    for (const auto& c : cases) {
        StartParams params;
        InitParams block = fullBlock(1, "host");
        block.logFolder = c.folder;
        ASSERT_EQ(Result::Success, parse(&block, params));
        EXPECT_EQ(c.expected, params.logFolder) << (c.folder != nullptr ? c.folder : "null");
    }
}

TEST(ParameterBlocks, LegacyBlockBecomesAVersion4BlockWithOnlyNameAndFolder)
{
    const struct {
        const wchar_t* folder;
        std::string utf8;
    } cases[] = {{nullptr, ""}, {L"D:\\Logs", "D:\\Logs"}, {L"D:\\\u00c9t\u00e9", "D:\\\xc3\x89t\xc3\xa9"}};
    for (const auto& c : cases) {
        const LegacyParams legacy{"legacy_host", reinterpret_cast<const void*>(0x1234), c.folder};
        const Overlay::LegacyInitParams converted(legacy);
        const InitParams& block = *converted.params();
        EXPECT_EQ(4u, block.version);
        EXPECT_EQ(legacy.pipeHostName, block.pipeHostName);
        EXPECT_EQ(nullptr, block.reserved);
        ASSERT_NE(nullptr, block.logFolder) << "a null folder becomes the empty one";
        EXPECT_EQ(c.utf8, block.logFolder);
        EXPECT_EQ(0, block.noCursorHook);
        EXPECT_EQ(0u, block.graphicsApi);
        EXPECT_EQ(0, block.hotkeysEnabled);

        StartParams params;
        ASSERT_EQ(Result::Success, parse(&block, params));
        EXPECT_EQ("legacy_host", params.pipeHostName);
        EXPECT_FALSE(params.noCursorHook);
        EXPECT_EQ(0u, params.graphicsApi);
        EXPECT_FALSE(params.hotkeysEnabled);
    }
}

TEST(ParameterBlocks, LegacyBlockWithAnUnusablePipeNameIsRefusedWhenParsed)
{
    const LegacyParams legacy{"..\\other", nullptr, nullptr};
    const Overlay::LegacyInitParams converted(legacy);
    StartParams params;
    EXPECT_EQ(Result::InvalidArgument, parse(converted.params(), params));
}

} // namespace
