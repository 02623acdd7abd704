#include "text/TextConversion.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

std::wstring units(std::initializer_list<unsigned short> list)
{
    std::wstring result;
    for (auto unit : list)
        result.push_back(static_cast<wchar_t>(unit));
    return result;
}

struct RoundTrip {
    const char* name;
    std::wstring wide;
    std::string utf8;
};

TEST(TextConversion, ValidTextConvertsExactlyBothWays)
{
    const RoundTrip cases[] = {
        {"empty", L"", ""},
        {"ascii", L"hudlink", "hudlink"},
        {"e acute", units({0x00E9}), bytes({0xC3, 0xA9})},
        {"three bytes", units({0x20AC}), bytes({0xE2, 0x82, 0xAC})},
        {"U+1F600 as a surrogate pair", units({0xD83D, 0xDE00}), bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"largest code point", units({0xDBFF, 0xDFFF}), bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {"byte-order mark kept as U+FEFF", units({0xFEFF, 'a'}), bytes({0xEF, 0xBB, 0xBF, 'a'})},
        {"embedded NUL kept in place", units({'a', 0, 'b'}), bytes({'a', 0, 'b'})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.wide), c.utf8) << c.name;
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.name;
        EXPECT_EQ(fromUtf8(c.utf8), c.wide) << c.name;
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.name;
    }
}

TEST(TextConversion, InvalidUtf8GivesTheSubstitute)
{
    const std::pair<const char*, std::string> cases[] = {
        {"continuation byte first", bytes({0x80})},
        {"lead byte at the end", bytes({0xC3})},
        {"lead byte without continuation", bytes({0xC3, 'a'})},
        {"three-byte sequence cut short", bytes({0xE2, 0x82})},
        {"four-byte sequence cut short", bytes({0xF0, 0x9F, 0x98})},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80})},
        {"overlong slash", bytes({0xC0, 0xAF})},
        {"overlong three bytes", bytes({0xE0, 0x80, 0xAF})},
        {"encoded surrogate", bytes({0xED, 0xA0, 0x80})},
        {"invalid lead byte", bytes({0xFF})},
        {"invalid after valid text", bytes({'o', 'k', 0x80})},
    };
    for (const auto& [name, input] : cases) {
        EXPECT_EQ(fromUtf8(input), L"(invalid string)") << name;
        EXPECT_EQ(utf8ToWide(input), L"") << name;
    }
}

TEST(TextConversion, InvalidUtf16GivesTheSubstitute)
{
    const std::pair<const char*, std::wstring> cases[] = {
        {"high surrogate before a letter", units({0xD800, 0x0041})},
        {"high surrogate at the end", units({'a', 0xD83D})},
        {"lone low surrogate", units({0xDE00, 'a'})},
        {"two high surrogates", units({0xD83D, 0xD83D})},
    };
    for (const auto& [name, input] : cases) {
        EXPECT_EQ(toUtf8(input), "(invalid string)") << name;
        EXPECT_EQ(wideToUtf8(input), "") << name;
    }
}

// ASCII goes eight units at a time: a non-ASCII unit or a line end at each place of a text longer
// than two blocks must end a block where it stands.
TEST(TextConversion, UnitsInsideAsciiBlocksConvertInPlace)
{
    const std::pair<std::wstring, std::string> specials[] = {
        {units({0x00E9}), bytes({0xC3, 0xA9})},
        {units({0xD83D, 0xDE00}), bytes({0xF0, 0x9F, 0x98, 0x80})},
        {L"\n", "\n"},
    };
    for (const auto& [wide, utf8] : specials) {
        for (std::size_t at = 0; at <= 20; ++at) {
            const std::wstring text = std::wstring(at, L'a') + wide + std::wstring(20 - at, L'b');
            const std::string expected = std::string(at, 'a') + utf8 + std::string(20 - at, 'b');
            EXPECT_EQ(toUtf8(text), expected) << "at " << at;
            EXPECT_EQ(fromUtf8(expected), text) << "at " << at;
        }
    }
    EXPECT_EQ(toUtf8(std::wstring(17, L'x') + units({0xDE00})), "(invalid string)");
}

TEST(TextConversion, CloseHandleClosesOwnedHandlesAndIgnoresInvalidOnes)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    closeHandle(&event);
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(event, &flags)) << "the handle is still open";

    HANDLE invalid = INVALID_HANDLE_VALUE;
    closeHandle(&invalid);
    closeHandle(nullptr);
}

} // namespace
