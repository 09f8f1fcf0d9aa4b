#pragma once
// The number syntax check, which also takes a number text apart for the value
// rule: sign, the first 19 significant digits as an exact integer, the digits
// beyond them, and the net exponent. Internal to the number rules.

#include <cstdint>
#include <string_view>

namespace varnoleth {

struct ScannedNumber {
    bool negative = false;
    // The significant digits up to the 19th, accumulated exactly.
    std::uint64_t leading = 0;
    // The digits from the 20th significant one on, which the accumulation
    // rounds; a full stop may sit among them. Empty for most texts.
    const char *more = nullptr;
    const char *moreEnd = nullptr;
    // The written exponent minus the number of digits after the full stop.
    long net = 0;
};

namespace scan_detail {

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Caps a written exponent; anything beyond already leaves the extended range.
constexpr long ExponentCap = 1000000;

// Splits a mantissa of more than 19 digits (leading zeros included) into the
// first 19 significant digits and the rest.
inline void SplitLongMantissa(const char *p, const char *end, ScannedNumber &out) noexcept
{
    constexpr std::uint64_t exactBound = 1000000000000000000ULL; // below it a 19th digit still fits
    std::uint64_t leading = 0;
    for (; p != end; ++p) {
        if (*p == '.')
            continue;
        if (leading >= exactBound) {
            out.more = p;
            out.moreEnd = end;
            break;
        }
        leading = leading * 10 + static_cast<unsigned>(*p - '0');
    }
    out.leading = leading;
}

} // namespace scan_detail

// Checks the number syntax (spaces and tabs allowed in front only) and takes
// the text apart. False when the text is no number.
inline bool ScanNumber(std::string_view s, ScannedNumber &out) noexcept
{
    using scan_detail::IsDigit;
    const char *p = s.data();
    const char *const end = p + s.size();
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p != end && (*p == '+' || *p == '-')) {
        out.negative = *p == '-';
        ++p;
    }
    // Accumulates every digit; the result is used only when there are at most
    // 19 of them, and the long mantissas are taken apart again.
    std::uint64_t leading = 0;
    const char *const mantissa = p;
    while (p != end && IsDigit(*p))
        leading = leading * 10 + static_cast<unsigned>(*p++ - '0');
    long fractionDigits = 0;
    bool point = false;
    if (p != end && *p == '.') {
        point = true;
        const char *const fraction = ++p;
        while (p != end && IsDigit(*p))
            leading = leading * 10 + static_cast<unsigned>(*p++ - '0');
        fractionDigits = p - fraction;
    }
    const long digits = (p - mantissa) - (point ? 1 : 0);
    if (digits == 0)
        return false; // no digit, or a full stop alone
    if (digits <= 19)
        out.leading = leading;
    else
        scan_detail::SplitLongMantissa(mantissa, p, out);

    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        const char *const expDigits = p;
        for (; p != end && IsDigit(*p); ++p) {
            if (exponent < scan_detail::ExponentCap)
                exponent = exponent * 10 + (*p - '0');
        }
        if (p == expDigits)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    out.net = exponent - fractionDigits;
    return p == end;
}

} // namespace varnoleth
