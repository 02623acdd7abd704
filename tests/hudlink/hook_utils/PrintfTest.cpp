#include "hudlink/impl/hook_utils/Printf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string print(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = Printf::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    EXPECT_EQ(static_cast<std::size_t>(length), std::string(buffer).size()) << format;
    return buffer;
}

struct Vector {
    const char* format;
    std::string actual;
    std::string expected;
};

TEST(Printf, FormatsEveryConversionAsDocumented)
{
    const Vector vectors[] = {
        {"%5.2f", print("%5.2f", 3.14159), " 3.14"},
        {"%p", print("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
        {"%08.3x", print("%08.3x", 255), "     0ff"},
        {"%d", print("%d", -42), "-42"},
        {"%i", print("%i", 42), "42"},
        {"%+d", print("%+d", 42), "+42"},
        {"% d", print("% d", 42), " 42"},
        {"%5d", print("%5d", 42), "   42"},
        {"%-5d|", print("%-5d|", 42), "42   |"},
        {"%05d", print("%05d", -42), "-0042"},
        {"%-05d|", print("%-05d|", 7), "7    |"},
        {"%*d", print("%*d", 5, 42), "   42"},
        {"%*d negative width", print("%*d|", -5, 42), "42   |"},
        {"%.*d", print("%.*d", 3, 7), "007"},
        {"%.*d negative precision", print("%.*d|", -1, 0), "|"},
        {"%.0d zero", print("%.0d|", 0), "|"},
        {"%x zero", print("%x", 0), "0"},
        {"%u", print("%u", 3000000000u), "3000000000"},
        {"%o", print("%o", 8), "10"},
        {"%b", print("%b", 5), "101"},
        {"%#x", print("%#x", 255), "0xff"},
        {"%#X", print("%#X", 255), "0XFF"},
        {"%#o", print("%#o", 8), "010"},
        {"%#b", print("%#b", 5), "0b101"},
        {"%#x zero", print("%#x", 0), "0"},
        {"%#d", print("%#d", 5), "5"},
        {"%#010x", print("%#010x", 255), "0x000000ff"},
        {"%hhd", print("%hhd", 300), "44"},
        {"%hd", print("%hd", 70000), "4464"},
        {"%ld", print("%ld", -1L), "-1"},
        {"%lu is 32-bit", print("%lu", static_cast<unsigned long>(-1)), "4294967295"},
        {"%llu", print("%llu", std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
        {"%zu", print("%zu", static_cast<std::size_t>(1) << 40), "1099511627776"},
        {"%jd", print("%jd", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"%td", print("%td", static_cast<std::ptrdiff_t>(-5)), "-5"},
        {"%c", print("%c", 'A'), "A"},
        {"%3c", print("%3c", 'A'), "  A"},
        {"%-3c|", print("%-3c|", 'A'), "A  |"},
        {"%s", print("%s", "abc"), "abc"},
        {"%.2s", print("%.2s", "abc"), "ab"},
        {"%5s", print("%5s", "abc"), "  abc"},
        {"%-5s|", print("%-5s|", "abc"), "abc  |"},
        {"%s null", print("%s", static_cast<const char*>(nullptr)), "(null)"},
        {"%%", print("100%%"), "100%"},
        {"%n", print("%n"), "n"},
        {"%y", print("a%yb"), "ayb"},
        {"% at the end", print("a%"), "a"},
        {"%f", print("%f", 1.5), "1.500000"},
        {"%F", print("%F", -0.25), "-0.250000"},
        {"%.0f halfway to even", print("%.0f %.0f %.0f", 0.5, 1.5, 2.5), "0 2 2"},
        {"%.0f above half", print("%.0f", 2.6), "3"},
        {"%.1f halfway, even digit", print("%.1f", 0.25), "0.2"},
        {"%.2f halfway, odd digits", print("%.2f", 0.375), "0.38"},
        {"%.2f carry", print("%.2f", 0.999), "1.00"},
        {"%.12f", print("%.12f", 1.5), "1.500000000000"},
        {"%-8.3f|", print("%-8.3f|", -1.5), "-1.500  |"},
        {"%08.3f", print("%08.3f", -1.5), "-001.500"},
        {"%+.1f", print("%+.1f", 2.75), "+2.8"},
        {"%f beyond 1e9", print("%f", 2e9), "2.000000e+09"},
        {"%e", print("%e", 12345.678), "1.234568e+04"},
        {"%E", print("%E", 0.000123), "1.230000E-04"},
        {"%.2e zero", print("%.2e", 0.0), "0.00e+00"},
        {"%e three-digit exponent", print("%e", 1e100), "1.000000e+100"},
        {"%12.2e", print("%12.2e", 1234.5), "    1.23e+03"},
        {"%-12.2e|", print("%-12.2e|", 1234.5), "1.23e+03    |"},
        {"%.2e rounds to the next exponent", print("%.2e", 9.999), "1.00e+01"},
        {"%g", print("%g", 3.14159), "3.14159"},
        {"%g small, fixed", print("%g", 0.0001), "0.000100000"},
        {"%g large, exponent", print("%g", 1e6), "1.00000e+06"},
        {"%G tiny, exponent", print("%G", 1e-5), "1.00000E-05"},
        {"%f nan", print("%f", std::nan("")), "nan"},
        {"%5f nan", print("%5f", std::nan("")), "  nan"},
        {"%f inf", print("%f %f", HUGE_VAL, -HUGE_VAL), "inf -inf"},
        {"%+f inf", print("%+f", HUGE_VAL), "+inf"},
        {"%d limited to 32 characters", print("%040d|", 1), std::string(8, ' ') + std::string(31, '0') + "1|"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(v.actual, v.expected) << "format " << v.format;
}

int printTo(char* buffer, std::size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = Printf::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

TEST(Printf, CutsToTheBufferAndStillReturnsTheWholeLength)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(printTo(buffer, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x') << "wrote beyond the size";

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(printTo(buffer, 3, "abc"), 3);
    EXPECT_STREQ(buffer, "ab") << "a text of exactly size characters loses its last one to the zero";

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(printTo(buffer, 0, "%d", 12345), 5);
    EXPECT_EQ(buffer[0], 'x') << "size 0 must write nothing";

    EXPECT_EQ(printTo(buffer, 4, "%d", 123), 3);
    EXPECT_STREQ(buffer, "123");
}

} // namespace
