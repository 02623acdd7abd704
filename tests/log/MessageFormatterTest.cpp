#include "log/MessageFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FormatCase {
    const wchar_t* pattern;
    std::vector<std::wstring> arguments;
    const wchar_t* expected;
};

TEST(MessageFormatter, SubstitutesPlaceholdersByRankOfTheirNumbers)
{
    const FormatCase cases[] = {
        {L"Run %1, %2", {L"a", L"b"}, L"Run a, b"},
        {L"%0 and %1", {L"x", L"y"}, L"x and y"},
        {L"%5 %5 %7", {L"p"}, L"p p %7"},
        {L"%9 %10", {L"a", L"b"}, L"a b"},
        {L"%123", {L"z"}, L"z3"},
        {L"%01 %1", {L"q"}, L"q q"},
        {L"%%1", {L"q"}, L"%q"},
        {L"100%", {L"q"}, L"100%"},
        {L"%a %1", {L"q"}, L"%a q"},
        {L"%1 %2", {L"%2", L"x"}, L"%2 x"},
        {L"%1", {}, L"%1"},
        {L"", {L"q"}, L""},
        {L"%2 only", {L"a", L"b", L"c"}, L"a only"},
        {L"%99%0", {L"lo", L"hi"}, L"hilo"},
        {L"end %", {L"q"}, L"end %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Log::formatMessage(c.pattern, c.arguments), c.expected)
            << "pattern: " << testing::PrintToString(std::wstring(c.pattern));
    }
}

TEST(MessageFormatter, ManyPlaceholdersAreAllSubstituted)
{
    std::wstring pattern;
    std::wstring expected;
    std::vector<std::wstring> arguments;
    for (int i = 0; i < 40; ++i) {
        // Numbers 0, 2, 4, ... 78: ranks 0 to 39, each used twice.
        pattern += L"%" + std::to_wstring(i * 2) + L"%" + std::to_wstring(i * 2) + L",";
        arguments.push_back(L"a" + std::to_wstring(i));
        expected += L"a" + std::to_wstring(i) + L"a" + std::to_wstring(i) + L",";
    }
    EXPECT_EQ(Log::formatMessage(pattern, arguments), expected);
}

TEST(MessageFormatter, PatternNeedsNoTerminatingZero)
{
    const std::wstring_view pattern(L"%1 and more", 2);
    EXPECT_EQ(Log::formatMessage(pattern, {L"x"}), L"x");
}

TEST(MessageFormatter, ParsesPositionsLengthsAndRanks)
{
    const auto placeholders = Log::parsePlaceholders(L"a%10b%3%03");
    ASSERT_EQ(placeholders.size(), 3u);
    EXPECT_EQ(placeholders[0].number, 1u);
    EXPECT_EQ(placeholders[0].position, 1u);
    EXPECT_EQ(placeholders[0].length, 3u);
    EXPECT_EQ(placeholders[1].number, 0u);
    EXPECT_EQ(placeholders[1].position, 5u);
    EXPECT_EQ(placeholders[1].length, 2u);
    EXPECT_EQ(placeholders[2].number, 0u);
    EXPECT_EQ(placeholders[2].length, 3u);
}

} // namespace
