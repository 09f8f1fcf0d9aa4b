#include "NumberText.h"

#include "DataErrors.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace varnoleth {

namespace {

char g_digitGrouping = ',';

enum class Parsed { Number, NotANumber, Overflow };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten built by repeated multiplication by ten in extended precision,
// exactly as the value rule builds them (exact up to 1e27, rounded beyond),
// up to the last finite one.
const std::vector<Extended> &PowersOfTen()
{
    static const std::vector<Extended> powers = [] {
        // 10^4932 is the last finite one; the bound keeps the loop finite
        // wherever long double is emulated with less range.
        constexpr int Most = 4933;
        std::vector<Extended> p;
        Extended x = 1.0L;
        for (int i = 0; i < Most && std::isfinite(x); ++i) {
            p.push_back(x);
            x *= 10.0L;
        }
        return p;
    }();
    return powers;
}

// Caps a written exponent; anything beyond already leaves the extended range.
constexpr long ExponentCap = 1000000;

// Checks the number syntax (spaces and tabs allowed in front only) and computes
// the value: digits accumulated left to right as value*10 + digit, the sign,
// then one multiplication or division by the power of ten of the net exponent.
Parsed ParseNumber(std::string_view s, Extended &out) noexcept
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    // Up to 19 significant digits the accumulation is exact, so it runs in an
    // integer; from the 20th digit on it continues in extended precision, where
    // every step rounds, just as a pure extended accumulation would.
    std::uint64_t small = 0;
    Extended big = 0.0L;
    bool inBig = false;
    auto addDigit = [&](char c) {
        const int d = c - '0';
        if (inBig) {
            big = big * 10.0L + d;
        } else if (small < 1000000000000000000ULL) {
            small = small * 10 + static_cast<std::uint64_t>(d);
        } else {
            inBig = true;
            big = static_cast<Extended>(small) * 10.0L + d;
        }
    };

    std::size_t digits = 0;
    long fractionDigits = 0;
    for (; i < n && IsDigit(s[i]); ++i, ++digits)
        addDigit(s[i]);
    if (i < n && s[i] == '.') {
        ++i;
        for (; i < n && IsDigit(s[i]); ++i, ++digits, ++fractionDigits)
            addDigit(s[i]);
    }
    if (digits == 0)
        return Parsed::NotANumber;

    long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        std::size_t expDigits = 0;
        for (; i < n && IsDigit(s[i]); ++i, ++expDigits) {
            if (exponent < ExponentCap)
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (expDigits == 0)
            return Parsed::NotANumber;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return Parsed::NotANumber;

    Extended value = inBig ? big : static_cast<Extended>(small);
    if (negative)
        value = -value;

    const long net = exponent - fractionDigits;
    const auto &powers = PowersOfTen();
    const std::size_t magnitude = static_cast<std::size_t>(net < 0 ? -net : net);
    if (net > 0) {
        if (magnitude >= powers.size())
            return Parsed::Overflow; // the power of ten itself leaves the range
        value *= powers[magnitude];
        if (std::isinf(value))
            return Parsed::Overflow;
    } else if (net < 0) {
        // Divided by a power beyond the range the value vanishes, keeping its sign.
        value = magnitude >= powers.size() ? value * 0.0L : value / powers[magnitude];
    }
    out = value;
    return Parsed::Number;
}

bool HoldsGroupingChar(std::string_view text) noexcept
{
    const char g = g_digitGrouping;
    return g != '.' && text.find(g) != std::string_view::npos;
}

std::string_view StripControls(std::string_view s) noexcept
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// The point halfway between the largest single and 2^128: from here up,
// rounding to single gives infinity.
const Extended SingleOverflowBound = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);

// Values beyond the six-decimal range (magnitudes above 9223372013568, which
// as singles are whole numbers): 15 significant digits in the general number
// form, plain below 1E15 and in exponent form from there up.
void AppendGeneral15(std::string &out, Extended value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    std::string_view s(buf);
    if (s.front() == '-') {
        out += '-';
        s.remove_prefix(1);
    }
    // s is "d.dddddddddddddde+xx"
    const std::size_t ePos = s.find('e');
    std::string digits;
    digits += s[0];
    digits.append(s.substr(2, ePos - 2));
    const int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    if (exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else {
        out += digits; // a whole number: no digit falls behind the point
        out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    }
}

// The product rounded to an integer, ties to even. The product is exact, so the
// fraction left after truncation is too.
std::int64_t RoundHalfEven(double product)
{
    auto whole = static_cast<std::int64_t>(product);
    const double fraction = std::fabs(product - static_cast<double>(whole));
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
        whole += product < 0 ? -1 : 1;
    return whole;
}

// Writes the six-decimal text of scaled / 10^6 at out; returns the end.
char *FormatScaled(char *out, std::int64_t scaled)
{
    if (scaled == 0) {
        *out++ = '0';
        return out;
    }
    std::uint64_t magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    if (scaled < 0)
        *out++ = '-';
    if (magnitude <= 9) {
        *out++ = static_cast<char>('0' + magnitude);
        std::memcpy(out, "E-6", 3);
        return out + 3;
    }
    std::uint64_t whole = magnitude / 1000000;
    auto fraction = static_cast<std::uint32_t>(magnitude % 1000000);

    char digits[20];
    char *d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const auto wholeDigits = static_cast<std::size_t>(digits + sizeof digits - d);
    std::memcpy(out, d, wholeDigits);
    out += wholeDigits;
    if (fraction != 0) {
        int length = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --length;
        }
        *out = '.';
        for (int pos = length; pos >= 1; --pos) {
            out[pos] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out += length + 1;
    }
    return out;
}

} // namespace

void SetDigitGroupingChar(char c) noexcept { g_digitGrouping = c; }

char DigitGroupingChar() noexcept { return g_digitGrouping; }

Extended TextToValue(std::string_view text)
{
    if (HoldsGroupingChar(text))
        throw ConvertError(std::string(text));
    const std::string_view stripped = StripControls(text);
    Extended value = 0.0L;
    const Parsed parsed = stripped.size() > MaxNumberTextLength ? Parsed::NotANumber
                                                               : ParseNumber(stripped, value);
    if (parsed == Parsed::NotANumber)
        throw ConvertError(std::string(text));
    if (parsed == Parsed::Overflow)
        throw OverflowError();
    return value;
}

bool TryTextToValue(std::string_view text, float &value) noexcept
{
    if (HoldsGroupingChar(text) || text.size() > MaxNumberTextLength)
        return false;
    Extended v = 0.0L;
    if (ParseNumber(text, v) != Parsed::Number || NarrowingOverflows(v))
        return false;
    value = static_cast<float>(v);
    return true;
}

bool NarrowingOverflows(Extended value) noexcept
{
    return std::fabs(value) >= SingleOverflowBound;
}

float NarrowToSingle(Extended value)
{
    if (NarrowingOverflows(value))
        throw OverflowError();
    return static_cast<float>(value);
}

char *FormatValue(char *out, float value)
{
    if (!std::isfinite(value))
        throw InvalidOperationError();
    // A single has 24 significant bits and 10^6 needs 14 more beside its power
    // of two, so the product is exact in a double (and in extended precision).
    const double product = static_cast<double>(value) * 1e6;
    if (std::fabs(product) < 9223372036854775808.0)
        return FormatScaled(out, RoundHalfEven(product));
    std::string general;
    AppendGeneral15(general, static_cast<Extended>(value));
    std::memcpy(out, general.data(), general.size());
    return out + general.size();
}

void AppendValueText(std::string &out, float value)
{
    char buf[MaxValueTextLength];
    out.append(buf, static_cast<std::size_t>(FormatValue(buf, value) - buf));
}

std::string ValueToText(float value)
{
    std::string out;
    AppendValueText(out, value);
    return out;
}

} // namespace varnoleth
