#include "hudlink/impl/Blacklist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* path;
    bool blacklisted;
};

const PathCase pathCases[] = {
    {"fraps.dll", true},
    {"fraps32.dll", true},
    {"fraps64.dll", true},
    {"C:\\Games\\FRAPS64.DLL", true},
    {"C:/a\\b/Fraps.dll", true},
    {"C:\\tools\\FrApS32.DlL", true},
    {"dir/fraps.dll", true},
    {"fraps64.dll.bak", false},
    {"xfraps.dll", false},
    {"fraps.dl", false},
    {"fraps", false},
    {"C:\\tools\\fraps.dll\\", false},
    {"C:\\tools\\fraps.dll/", false},
    {"fraps.dll\\", false},
    {"\\", false},
    {"", false},
    {" fraps.dll", false},
    {"fraps.dll ", false},
    {"fraps.dll\\kernel32.dll", false},
    {"kernel32.dll", false},
};

TEST(Blacklist, MatchesTheFileNameOfNarrowAndWidePaths)
{
    for (const PathCase& c : pathCases) {
        const std::string narrow = c.path;
        const std::wstring wide(narrow.begin(), narrow.end());
        EXPECT_EQ(isBlacklisted(narrow.c_str()), c.blacklisted) << "narrow '" << c.path << "'";
        EXPECT_EQ(isBlacklisted(wide.c_str()), c.blacklisted) << "wide '" << c.path << "'";
        EXPECT_EQ(isBlacklisted(narrow.c_str(), narrow.size()), c.blacklisted) << "counted narrow '" << c.path << "'";
        EXPECT_EQ(isBlacklisted(wide.c_str(), wide.size()), c.blacklisted) << "counted wide '" << c.path << "'";
    }
}

TEST(Blacklist, NullPathsAndZeroLengthsNeverMatch)
{
    EXPECT_FALSE(isBlacklisted(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(isBlacklisted(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(isBlacklisted(static_cast<const char*>(nullptr), 9));
    EXPECT_FALSE(isBlacklisted(static_cast<const wchar_t*>(nullptr), 9));
    EXPECT_FALSE(isBlacklisted("fraps.dll", 0));
    EXPECT_FALSE(isBlacklisted(L"fraps.dll", 0));
}

TEST(Blacklist, OnlyTheCountedCharactersAreTheName)
{
    EXPECT_TRUE(isBlacklisted(L"fraps.dllx", 9));
    EXPECT_FALSE(isBlacklisted(L"fraps.dll", 8));
    EXPECT_TRUE(isBlacklisted("C:\\fraps.dll\\more", 12));
}

// The copy of the name stops at a zero within the counted length.
TEST(Blacklist, ANameEndsAtAZeroWithinTheLength)
{
    const std::wstring name(L"fraps.dll\0trailing", 18);
    EXPECT_TRUE(isBlacklisted(name.c_str(), name.size()));
    const std::string narrow("dir\\fraps64.dll\0x", 17);
    EXPECT_TRUE(isBlacklisted(narrow.c_str(), narrow.size()));
}

// File names of up to 260 characters are compared; a longer one never matches, whatever it holds.
TEST(Blacklist, FileNamesLongerThan260CharactersNeverMatch)
{
    for (const std::size_t length : {std::size_t{259}, std::size_t{260}, std::size_t{261}, std::size_t{1000}}) {
        std::wstring name(L"fraps.dll");
        name.push_back(L'\0');
        name.resize(length, L'x');
        const bool expected = length <= 260;
        EXPECT_EQ(isBlacklisted(name.c_str(), name.size()), expected) << length << " characters";
        const std::wstring path = L"C:\\games\\" + name;
        EXPECT_EQ(isBlacklisted(path.c_str(), path.size()), expected) << "in a folder, " << length << " characters";
        const std::string narrow(name.begin(), name.end());
        EXPECT_EQ(isBlacklisted(narrow.c_str(), narrow.size()), expected) << "narrow, " << length << " characters";
    }
}

TEST(Blacklist, OnlyLettersAToZChangeCase)
{
    // U+0130 (capital I with dot) and U+212A (Kelvin sign) lower to letters of the names in some
    // locales; the rule lowers A to Z only.
    EXPECT_FALSE(isBlacklisted(L"fraps.dl\u212A"));
    EXPECT_FALSE(isBlacklisted(L"fraps\u0130.dll"));
    EXPECT_FALSE(isBlacklisted("fraps.dl\xCB"));
}

TEST(Blacklist, KeepsTheBlacklistedModulesInOrder)
{
    const std::vector<ModuleInfo> modules = {
        {reinterpret_cast<HMODULE>(0x1000), L"game.exe", L"C:\\game\\game.exe"},
        {reinterpret_cast<HMODULE>(0x2000), L"FRAPS64.DLL", L"C:\\fraps\\FRAPS64.DLL"},
        {reinterpret_cast<HMODULE>(0x3000), L"ntdll.dll", L"C:\\windows\\system32\\fraps.dll"},
        {reinterpret_cast<HMODULE>(0x4000), L"fraps.dll", L""},
    };
    const std::vector<ModuleInfo> blacklisted = getBlacklistedModules(modules);
    ASSERT_EQ(blacklisted.size(), 2u);
    EXPECT_EQ(blacklisted[0].handle, modules[1].handle);
    EXPECT_EQ(blacklisted[0].name, L"FRAPS64.DLL");
    EXPECT_EQ(blacklisted[0].path, L"C:\\fraps\\FRAPS64.DLL");
    EXPECT_EQ(blacklisted[1].handle, modules[3].handle);
    EXPECT_TRUE(getBlacklistedModules({}).empty());
}

} // namespace
