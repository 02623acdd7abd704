#include "log/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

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

// A log call formats into kept buffers, integers and wide strings without converting them into
// strings first: every kind must still give what format gives, call after call.
TEST(Format, FormatToGivesWhatFormatGivesIntoReusedBuffers)
{
    const std::string narrow("n\xC3\xA9");
    const std::wstring wide(L"w\u00E9");
    const void* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(255));
    const unsigned short shortValue = 65535;
    const long hresult = static_cast<long>(0x80004005UL);
    std::wstring out(L"old text");
    std::vector<std::wstring> buffers;
    const auto check = [&](const std::wstring& expected, const auto&... args) {
        Log::formatTo(out, buffers, L"%1|%2|%3|%4|%1", args...);
        EXPECT_EQ(out, Log::format(L"%1|%2|%3|%4|%1", args...));
        EXPECT_EQ(out, expected);
    };
    check(L"-2147483648|4294967295|-9223372036854775808|18446744073709551615|-2147483648", INT_MIN, 0xFFFFFFFFu,
          LLONG_MIN, ULLONG_MAX);
    check(L"65535|-2147467259|0|1|65535", shortValue, hresult, 0L, true);
    check(L"n\uFFC3\uFFA9|w\u00E9|00000000000000FF|lit|n\uFFC3\uFFA9", narrow, wide, pointer, "lit");
    check(L"7|%2|%3|%4|7", 7);
    check(L"%1|%2|%3|%4|%1");
}

TEST(Format, Utf8TextOfTheFormattedMessage)
{
    EXPECT_EQ(Log::formatUtf8(L"%0: \u00E9", 5), "5: \xC3\xA9");
    EXPECT_EQ(Log::formatUtf8(L"%0", std::wstring(1, wchar_t(0xD800))), "(invalid string)");
}

} // namespace
