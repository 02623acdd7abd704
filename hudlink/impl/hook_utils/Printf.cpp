#include "hudlink/impl/hook_utils/Printf.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Printf {

namespace {

enum Flag : unsigned {
    ZeroFill = 1,
    Left = 2,
    Plus = 4,
    Space = 8,
    Alternate = 16,
    Upper = 32,
    HasPrecision = 64,
};

struct Options {
    unsigned flags = 0;
    unsigned width = 0;
    unsigned precision = 0;
};

// Digits, prefix, sign and filling zeros of one number together.
constexpr std::size_t numberLimit = 32;
// Fraction digits beyond this many are written as zeros.
constexpr unsigned maxFractionDigits = 9;
// Above this magnitude "f" writes the exponent form: the whole part must fit in the digits kept.
constexpr double maxFixed = 1e9;

const std::uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

class Output {
public:
    Output(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

    void put(char c)
    {
        if (index_ < size_)
            buffer_[index_] = c;
        ++index_;
    }

    void spaces(std::size_t count)
    {
        while (count-- > 0)
            put(' ');
    }

    std::size_t index() const { return index_; }

    void terminate()
    {
        if (size_ == 0)
            return;
        buffer_[index_ < size_ ? index_ : size_ - 1] = '\0';
    }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t index_ = 0;
};

// A number's characters from the last one backwards; what does not fit is dropped.
class Number {
public:
    void push(char c)
    {
        if (length_ < numberLimit)
            chars_[length_++] = c;
    }
    std::size_t length() const { return length_; }
    bool full() const { return length_ >= numberLimit; }

    // Fills with zeros (when asked), adds the prefix and the sign, and writes it padded to the width.
    void write(Output& out, const Options& options, bool negative, const char* prefix)
    {
        const bool signed_ = negative || (options.flags & (Plus | Space)) != 0;
        const std::size_t reserved = (signed_ ? 1 : 0) + std::strlen(prefix);
        if ((options.flags & ZeroFill) && !(options.flags & Left)) {
            while (length_ + reserved < options.width && !full())
                push('0');
        }
        for (std::size_t i = std::strlen(prefix); i-- > 0;)
            push(prefix[i]);
        if (negative)
            push('-');
        else if (options.flags & Plus)
            push('+');
        else if (options.flags & Space)
            push(' ');

        const std::size_t padding = options.width > length_ ? options.width - length_ : 0;
        if (!(options.flags & Left))
            out.spaces(padding);
        for (std::size_t i = length_; i-- > 0;)
            out.put(chars_[i]);
        if (options.flags & Left)
            out.spaces(padding);
    }

private:
    char chars_[numberLimit];
    std::size_t length_ = 0;
};

void writeText(Output& out, const char* text, std::size_t length, const Options& options)
{
    const std::size_t padding = options.width > length ? options.width - length : 0;
    if (!(options.flags & Left))
        out.spaces(padding);
    for (std::size_t i = 0; i < length; ++i)
        out.put(text[i]);
    if (options.flags & Left)
        out.spaces(padding);
}

void writeInteger(Output& out, std::uint64_t magnitude, bool negative, unsigned base, Options options)
{
    // A precision says how many digits; it turns the filling with zeros off.
    if (options.flags & HasPrecision)
        options.flags &= ~ZeroFill;
    Number number;
    const char* digits = (options.flags & Upper) ? "0123456789ABCDEF" : "0123456789abcdef";
    if (magnitude != 0 || !(options.flags & HasPrecision) || options.precision != 0) {
        std::uint64_t rest = magnitude;
        do {
            number.push(digits[rest % base]);
            rest /= base;
        } while (rest != 0 && !number.full());
    }
    while (number.length() < options.precision && !number.full())
        number.push('0');
    const char* prefix = "";
    if ((options.flags & Alternate) && magnitude != 0) {
        if (base == 16)
            prefix = (options.flags & Upper) ? "0X" : "0x";
        else if (base == 2)
            prefix = "0b";
        else if (base == 8)
            prefix = "0";
    }
    number.write(out, options, negative, prefix);
}

bool writeNanOrInfinity(Output& out, double value, Options options)
{
    const char* text = nullptr;
    if (std::isnan(value))
        text = "nan";
    else if (std::isinf(value))
        text = value < 0 ? "-inf" : (options.flags & Plus) ? "+inf" : "inf";
    if (text == nullptr)
        return false;
    writeText(out, text, std::strlen(text), options);
    return true;
}

void writeExponent(Output& out, double value, Options options, bool significant, char letter);

// Powers of ten up to 1e22 are exact doubles, and their reciprocals correctly rounded; pow is
// not always either.
double powerOfTen(int exponent)
{
    constexpr int exact = 22;
    if (exponent < -exact || exponent > exact)
        return std::pow(10.0, exponent);
    double power = 1;
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
        power *= 10;
    return exponent < 0 ? 1 / power : power;
}

void writeFixed(Output& out, double value, Options options, char exponentLetter)
{
    if (writeNanOrInfinity(out, value, options))
        return;
    if (value > maxFixed || value < -maxFixed) {
        writeExponent(out, value, options, false, exponentLetter);
        return;
    }
    const bool negative = value < 0;
    if (negative)
        value = -value;
    unsigned precision = (options.flags & HasPrecision) ? options.precision : 6;

    Number number;
    for (; precision > maxFractionDigits; --precision)
        number.push('0');
    std::uint64_t whole = static_cast<std::uint64_t>(value);
    if (precision == 0) {
        // Exactly halfway rounds to the even whole number.
        const double rest = value - static_cast<double>(whole);
        if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0))
            ++whole;
    } else {
        const std::uint64_t scale = powersOfTen[precision];
        const double scaled = (value - static_cast<double>(whole)) * static_cast<double>(scale);
        std::uint64_t fraction = static_cast<std::uint64_t>(scaled);
        const double rest = scaled - static_cast<double>(fraction);
        // Exactly halfway rounds up when the digits so far are odd or all zero.
        if (rest > 0.5 || (rest == 0.5 && (fraction == 0 || (fraction & 1) != 0)))
            ++fraction;
        if (fraction >= scale) {
            fraction -= scale;
            ++whole;
        }
        for (unsigned i = 0; i < precision; ++i) {
            number.push(static_cast<char>('0' + fraction % 10));
            fraction /= 10;
        }
        number.push('.');
    }
    do {
        number.push(static_cast<char>('0' + whole % 10));
        whole /= 10;
    } while (whole != 0 && !number.full());
    number.write(out, options, negative, "");
}

// "e" form, or with significant set the "g" form: fixed for magnitudes from 0.0001 below 1,000,000.
void writeExponent(Output& out, double value, Options options, bool significant, char letter)
{
    if (writeNanOrInfinity(out, value, options))
        return;
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    unsigned precision = (options.flags & HasPrecision) ? options.precision : 6;

    int exponent = 0;
    double mantissa = magnitude;
    if (magnitude != 0) {
        // log10 can be one off near powers of ten: the powers themselves decide.
        exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        if (powerOfTen(exponent + 1) <= magnitude)
            ++exponent;
        else if (powerOfTen(exponent) > magnitude)
            --exponent;
        mantissa = exponent >= 0 ? magnitude / powerOfTen(exponent) : magnitude * powerOfTen(-exponent);
        if (mantissa >= 10) {
            mantissa /= 10;
            ++exponent;
        }
    }

    if (significant) {
        const unsigned digits = precision == 0 ? 1 : precision;
        if (magnitude == 0 || (magnitude >= 0.0001 && magnitude < 1000000)) {
            const int decimals = static_cast<int>(digits) - 1 - exponent;
            options.precision = decimals > 0 ? static_cast<unsigned>(decimals) : 0;
            options.flags |= HasPrecision;
            writeFixed(out, value, options, letter);
            return;
        }
        precision = digits - 1;
    }
    // Rounding may carry the mantissa to 10: then it is 1 with the next exponent.
    if (mantissa + 0.5 / powerOfTen(static_cast<int>(precision)) >= 10) {
        mantissa /= 10;
        ++exponent;
    }

    char exponentText[8];
    std::size_t exponentLength = 0;
    exponentText[exponentLength++] = letter;
    exponentText[exponentLength++] = exponent < 0 ? '-' : '+';
    unsigned exponentMagnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    char reversed[4];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + exponentMagnitude % 10);
        exponentMagnitude /= 10;
    } while (exponentMagnitude != 0 && count < sizeof reversed);
    if (count < 2)
        reversed[count++] = '0';
    while (count > 0)
        exponentText[exponentLength++] = reversed[--count];

    Options mantissaOptions = options;
    mantissaOptions.precision = precision;
    mantissaOptions.flags |= HasPrecision;
    const std::size_t start = out.index();
    if (options.flags & Left)
        mantissaOptions.width = 0;
    else
        mantissaOptions.width =
            options.width > exponentLength ? static_cast<unsigned>(options.width - exponentLength) : 0;
    writeFixed(out, negative ? -mantissa : mantissa, mantissaOptions, letter);
    for (std::size_t i = 0; i < exponentLength; ++i)
        out.put(exponentText[i]);
    const std::size_t written = out.index() - start;
    if ((options.flags & Left) && written < options.width)
        out.spaces(options.width - written);
}

unsigned readNumber(const char*& format)
{
    unsigned value = 0;
    while (*format >= '0' && *format <= '9')
        value = value * 10 + static_cast<unsigned>(*format++ - '0');
    return value;
}

enum class Length {
    Char,
    Short,
    Default,
    Long,
    Wide, // 64-bit: ll, j, z, t
};

} // namespace

int vsnprintf(char* buffer, std::size_t size, const char* format, va_list arguments)
{
    Output out(buffer, size);
    if (format == nullptr)
        format = "";
    while (*format != '\0') {
        if (*format != '%') {
            out.put(*format++);
            continue;
        }
        ++format;

        Options options;
        for (bool more = true; more;) {
            switch (*format) {
            case '0':
                options.flags |= ZeroFill;
                ++format;
                break;
            case '-':
                options.flags |= Left;
                ++format;
                break;
            case '+':
                options.flags |= Plus;
                ++format;
                break;
            case ' ':
                options.flags |= Space;
                ++format;
                break;
            case '#':
                options.flags |= Alternate;
                ++format;
                break;
            default: more = false; break;
            }
        }
        if (*format == '*') {
            const int width = va_arg(arguments, int);
            if (width < 0)
                options.flags |= Left;
            options.width = width < 0 ? 0u - static_cast<unsigned>(width) : static_cast<unsigned>(width);
            ++format;
        } else {
            options.width = readNumber(format);
        }
        if (*format == '.') {
            options.flags |= HasPrecision;
            ++format;
            if (*format == '*') {
                const int precision = va_arg(arguments, int);
                options.precision = precision > 0 ? static_cast<unsigned>(precision) : 0;
                ++format;
            } else {
                options.precision = readNumber(format);
            }
        }

        Length length = Length::Default;
        switch (*format) {
        case 'h':
            ++format;
            length = Length::Short;
            if (*format == 'h') {
                ++format;
                length = Length::Char;
            }
            break;
        case 'l':
            ++format;
            length = Length::Long;
            if (*format == 'l') {
                ++format;
                length = Length::Wide;
            }
            break;
        case 'j':
        case 'z':
        case 't':
            ++format;
            length = Length::Wide;
            break;
        default: break;
        }

        const char conversion = *format;
        // A "%" at the very end of the format produces nothing.
        if (conversion == '\0')
            break;
        ++format;
        switch (conversion) {
        case 'd':
        case 'i': {
            std::int64_t value = 0;
            switch (length) {
            case Length::Char: value = static_cast<signed char>(va_arg(arguments, int)); break;
            case Length::Short: value = static_cast<short>(va_arg(arguments, int)); break;
            case Length::Default: value = va_arg(arguments, int); break;
            case Length::Long: value = va_arg(arguments, long); break;
            case Length::Wide: value = va_arg(arguments, long long); break;
            }
            const bool negative = value < 0;
            const std::uint64_t magnitude =
                negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            // A sign has no meaning in front of decimal digits of an alternate form.
            options.flags &= ~Alternate;
            writeInteger(out, magnitude, negative, 10, options);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'b': {
            std::uint64_t value = 0;
            switch (length) {
            case Length::Char: value = static_cast<unsigned char>(va_arg(arguments, unsigned)); break;
            case Length::Short: value = static_cast<unsigned short>(va_arg(arguments, unsigned)); break;
            case Length::Default: value = va_arg(arguments, unsigned); break;
            case Length::Long: value = va_arg(arguments, unsigned long); break;
            case Length::Wide: value = va_arg(arguments, unsigned long long); break;
            }
            const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : conversion == 'b' ? 2 : 16;
            if (conversion == 'X')
                options.flags |= Upper;
            if (base == 10)
                options.flags &= ~Alternate;
            // Only signed conversions carry a sign.
            options.flags &= ~(Plus | Space);
            writeInteger(out, value, false, base, options);
            break;
        }
        case 'p': {
            const auto value = reinterpret_cast<std::uintptr_t>(va_arg(arguments, void*));
            options.flags = (options.flags & Left) | Upper | HasPrecision;
            options.precision = 2 * sizeof(void*);
            writeInteger(out, value, false, 16, options);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(arguments, int));
            writeText(out, &c, 1, options);
            break;
        }
        case 's': {
            const char* text = va_arg(arguments, const char*);
            // A null argument would crash the game; it prints as "(null)".
            if (text == nullptr)
                text = "(null)";
            std::size_t textLength = 0;
            const bool limited = (options.flags & HasPrecision) != 0;
            while (text[textLength] != '\0' && (!limited || textLength < options.precision))
                ++textLength;
            writeText(out, text, textLength, options);
            break;
        }
        case 'f':
        case 'F': writeFixed(out, va_arg(arguments, double), options, conversion == 'F' ? 'E' : 'e'); break;
        case 'e':
        case 'E': writeExponent(out, va_arg(arguments, double), options, false, conversion); break;
        case 'g':
        case 'G': writeExponent(out, va_arg(arguments, double), options, true, conversion == 'G' ? 'E' : 'e'); break;
        case '%': out.put('%'); break;
        default: out.put(conversion); break;
        }
    }
    out.terminate();
    return static_cast<int>(out.index());
}

} // namespace Printf
