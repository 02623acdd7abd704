#include "log/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(FormatArg, ConvertsEveryArgumentKind)
{
    const long hresult = static_cast<long>(0x80004005UL);
    const unsigned long errorCode = 0xFFFFFFFFUL;
    const std::string narrow("n\xC3\xA9");
    const std::wstring wide(L"w\u00E9");
    const char* narrowPointer = "np";
    const wchar_t* widePointer = L"wp";
    const void* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(255));
    int object = 0;
    struct {
        std::wstring actual;
        const wchar_t* expected;
    } cases[] = {
        {Log::formatArg(-1), L"-1"},
        {Log::formatArg(INT_MIN), L"-2147483648"},
        {Log::formatArg(hresult), L"-2147467259"},
        {Log::formatArg(0xFFFFFFFFu), L"4294967295"},
        {Log::formatArg(errorCode), L"4294967295"},
        {Log::formatArg(true), L"1"},
        {Log::formatArg(false), L"0"},
        {Log::formatArg(static_cast<unsigned short>(65535)), L"65535"},
        {Log::formatArg(LLONG_MIN), L"-9223372036854775808"},
        {Log::formatArg(ULLONG_MAX), L"18446744073709551615"},
        {Log::formatArg(0), L"0"},
        {Log::formatArg(wide), L"w\u00E9"},
        {Log::formatArg(widePointer), L"wp"},
        {Log::formatArg(L"lit"), L"lit"},
        {Log::formatArg(narrow), L"n\xFFC3\xFFA9"},
        {Log::formatArg(narrowPointer), L"np"},
        {Log::formatArg("lit\x80"), L"lit\xFF80"},
        {Log::formatArg(pointer), L"00000000000000FF"},
        {Log::formatArg(static_cast<const void*>(nullptr)), L"0000000000000000"},
        {Log::formatArg(reinterpret_cast<const void*>(UINTPTR_MAX)), L"FFFFFFFFFFFFFFFF"},
        {Log::formatArg(&object).size() == 16 ? L"16" : L"?", L"16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, ConvertsArgumentsInOrderAndSubstitutes)
{
    EXPECT_EQ(Log::format(L"%1 %2 %3", 7u, std::string("s"), L"w"), L"7 s w");
    EXPECT_EQ(Log::format(L"no args %1"), L"no args %1");
}

TEST(Format, Utf8TextOfTheFormattedMessage)
{
    EXPECT_EQ(Log::formatUtf8(L"%0: \u00E9", 5), "5: \xC3\xA9");
    EXPECT_EQ(Log::formatUtf8(L"%0", std::wstring(1, wchar_t(0xD800))), "(invalid string)");
}

} // namespace
