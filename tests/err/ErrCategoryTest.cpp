#include "err/Err.h"
#include "tests/err/WindowsText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const auto& category = Err::details::ErrCategory::instance();

TEST(ErrCategory, NameAndTexts)
{
    EXPECT_STREQ(category.name(), "Error.Error.Category");

    struct {
        int code;
        const char* text;
    } const cases[] = {
        {16000, "unknown error"},
        {16001, ""},
        {16002, "access denied"},
        {16003, "no space on device"},
        {16004, "no such file or directory"},
        {16005, "invalid argument"},
        {16006, "not enough space"},
        {16007, "missing library"},
        {16008, "unknown core error"},
        {16009, "unable prepare update dir"},
        {16010, "input-output error"},
        {16011, "wrong protocol"},
        {16012, "XML parsing failed"},
        {16013, "JSON parsing failed"},
        {16014, "already running"},
        {16015, "unknown core error"},
        {20000, "unknown core error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(category.message(c.code), c.text) << "code " << c.code;
}

TEST(ErrCategory, CodesBelowTheOwnRangeReadAsWindowsTexts)
{
    for (int code : {2, 5, 87, static_cast<int>(E_ACCESSDENIED), 15999})
        EXPECT_EQ(category.message(code), windowsText(static_cast<DWORD>(code))) << "code " << code;
    EXPECT_FALSE(category.message(5).empty());
    const std::string text = category.message(5);
    EXPECT_NE(text.back(), '\n') << "the trailing line break should be trimmed";
}

TEST(ErrCategory, DefaultConditions)
{
    struct {
        int code;
        int condition;
    } const own[] = {
        {16002, 1}, {5, 1},     {33, 1},  {65, 1},    {83, 1},    {108, 1},   {132, 1},   {158, 1},
        {167, 1},   {16003, 2}, {112, 2}, {16010, 4}, {16011, 4}, {16012, 4}, {16013, 4}, {16004, 5},
        {2, 5},     {3, 5},     {15, 5},  {53, 5},    {67, 5},    {161, 5},   {206, 5},   {16005, 6},
        {6, 6},     {13, 6},    {87, 6},  {16006, 7}, {8, 7},
    };
    for (const auto& c : own) {
        const auto condition = category.default_error_condition(c.code);
        EXPECT_EQ(condition.value(), c.condition) << "code " << c.code;
        EXPECT_EQ(&condition.category(), &category) << "code " << c.code;
    }
    // Access errors of the system-error mapping that have no condition of their own, and others.
    for (int code : {32, 1392, 1393, 0, 16000, 16001, 16007, 16014, 9999}) {
        const auto condition = category.default_error_condition(code);
        EXPECT_EQ(condition, std::error_condition(code, std::system_category())) << "code " << code;
    }
}

TEST(ErrCategory, EquivalenceComparesTheCategoryOfTheCodeOnly)
{
    EXPECT_TRUE(category.equivalent(std::error_code(5, category), 1));
    EXPECT_TRUE(category.equivalent(std::error_code(16010, category), 4));
    EXPECT_FALSE(category.equivalent(std::error_code(5, category), 5));
    EXPECT_FALSE(category.equivalent(std::error_code(5, std::system_category()), 1));
    EXPECT_TRUE(std::error_code(16002, category) == std::error_condition(1, category));
}

} // namespace
