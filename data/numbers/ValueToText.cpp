// Value to number text: the six-decimal text of a stored single, and the
// 15-significant-digit form of the few singles too large for six decimals,
// both in exact integer arithmetic.

#include "NumberText.h"

#include "base/DataErrors.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace varnoleth {

namespace {

// Writes the decimal digits of v at out (no leading zeros; "0" for zero) and
// returns the end. Instantiated for 64 bits too, where the division is cheap.
template <typename Unsigned>
char *WriteDigits(char *out, Unsigned v)
{
    char digits[40];
    char *d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + static_cast<unsigned>(v % 10));
        v /= 10;
    } while (v != 0);
    const auto n = static_cast<std::size_t>(digits + sizeof digits - d);
    std::memcpy(out, d, n);
    return out + n;
}

UInt128 PowerOfTen(int k)
{
    UInt128 p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// Singles beyond the six-decimal range (magnitudes above 9223372013568) are
// whole numbers below 2^128. Writes one rounded to 15 significant digits (ties
// to even) in the general number form: plain below 1E15, and from there up the
// first digit, a full stop and the further digits when any is not zero, E and
// the exponent.
char *FormatGeneral15(char *out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits >> 31) != 0)
        *out++ = '-';
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 - 23; // >= 20 here
    const UInt128 whole = UInt128{(bits & 0x7FFFFFu) | 0x800000u} << exponent;

    int digitCount = 1;
    for (UInt128 t = whole; t >= 10; t /= 10)
        ++digitCount;
    if (digitCount <= 15)
        return WriteDigits(out, whole); // plain and exact

    const UInt128 unit = PowerOfTen(digitCount - 15);
    UInt128 kept = whole / unit;
    const UInt128 rest = whole % unit;
    const UInt128 half = unit / 2;
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    int decimalExponent = digitCount - 1;
    if (kept == PowerOfTen(15)) { // 999999999999999.5 and up became 10^15
        kept /= 10;
        ++decimalExponent;
    }
    while (kept % 10 == 0)
        kept /= 10;
    char digits[16];
    const auto n = static_cast<std::size_t>(WriteDigits(digits, kept) - digits);
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, n - 1);
        out += n - 1;
    }
    *out++ = 'E';
    return WriteDigits(out, static_cast<UInt128>(decimalExponent));
}

// The product rounded to an integer, ties to even. The product is exact, so the
// fraction left after truncation is too.
std::int64_t RoundHalfEven(double product)
{
#if FLT_EVAL_METHOD == 0 // doubles are computed as doubles (SSE2, arm64), not in x87 registers
    // Below 2^51, adding 1.5 * 2^52 leaves no bit below the units, so the sum
    // is rounded to the nearest whole number, ties to even (the processor's
    // rounding, which the program never changes); taking it away again is
    // exact. No branch on the fraction: with distinct values it would be
    // mispredicted every other time.
    constexpr double Shift = 6755399441055744.0; // 1.5 * 2^52
    if (std::fabs(product) < 2251799813685248.0) // 2^51
        return static_cast<std::int64_t>((product + Shift) - Shift);
#endif
    auto whole = static_cast<std::int64_t>(product);
    const double fraction = std::fabs(product - static_cast<double>(whole));
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
        whole += product < 0 ? -1 : 1;
    return whole;
}

// "00" to "99", for writing two digits at a time.
constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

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
    const std::uint64_t whole = magnitude / 1000000;
    const auto fraction = static_cast<std::uint32_t>(magnitude % 1000000);

    if (whole <= 9) // the commonest case by far: files hold rates between -1 and 1
        *out++ = static_cast<char>('0' + whole);
    else
        out = WriteDigits(out, whole);
    if (fraction != 0) {
        // All six decimals two at a time, then the trailing zeros dropped
        // (there is a digit other than zero among them).
        const std::uint32_t low = fraction % 10000;
        out[0] = '.';
        if constexpr (std::endian::native == std::endian::little) {
            // The six digits side by side in one word, the first in its
            // lowest byte: the last digit other than '0' is its highest byte
            // that differs from "000000", found without a branch per digit.
            std::uint16_t pairs[3];
            std::memcpy(&pairs[0], DigitPairs + 2 * (fraction / 10000), 2);
            std::memcpy(&pairs[1], DigitPairs + 2 * (low / 100), 2);
            std::memcpy(&pairs[2], DigitPairs + 2 * (low % 100), 2);
            const std::uint64_t digits = pairs[0] | std::uint64_t{pairs[1]} << 16 | std::uint64_t{pairs[2]} << 32;
            std::memcpy(out + 1, &digits, 6);
            const std::uint64_t notZero = digits ^ 0x303030303030u;
            out += (63 - std::countl_zero(notZero)) / 8 + 2;
        } else {
            std::memcpy(out + 1, DigitPairs + 2 * (fraction / 10000), 2);
            std::memcpy(out + 3, DigitPairs + 2 * (low / 100), 2);
            std::memcpy(out + 5, DigitPairs + 2 * (low % 100), 2);
            int length = 6;
            while (out[length] == '0')
                --length;
            out += length + 1;
        }
    }
    return out;
}

} // namespace

char *FormatValue(char *out, float value)
{
    if (!std::isfinite(value))
        throw InvalidOperationError();
    // A single has 24 significant bits and 10^6 needs 14 more beside its power
    // of two, so the product is exact in a double (and in extended precision).
    const double product = static_cast<double>(value) * 1e6;
    if (std::fabs(product) < 9223372036854775808.0)
        return FormatScaled(out, RoundHalfEven(product));
    return FormatGeneral15(out, value);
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
