#pragma once
// The stored single of a short number text, computed in integers: the value
// rule's one multiplication or division by an exact power of ten rounded to a
// 64-bit significand, then rounded again to the single, just as the rule and
// the narrowing do. Internal to the number rules.

#include "NumberScan.h"
#include "SoftExtended.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace varnoleth {

// Up to this net exponent (either sign) the power of ten is exact: 5^27 < 2^63,
// so 10^k = 5^k * 2^k has a 64-bit significand.
constexpr long ShortExponentLimit = 27;

enum class ShortOutcome {
    Single,   // out holds the single
    Overflow, // the value lies beyond the single range
    NotShort, // more than 19 significant digits or a larger net exponent: the general rule applies
};

namespace short_detail {

inline constexpr std::size_t Powers = ShortExponentLimit + 1;

inline constexpr std::array<std::uint64_t, Powers> PowersOfFive = [] {
    std::array<std::uint64_t, Powers> p{};
    p[0] = 1;
    for (std::size_t k = 1; k < Powers; ++k)
        p[k] = p[k - 1] * 5;
    return p;
}();

// ceil(2^(127 + b) / 5^k), b the bit length of 5^k: a 128-bit reciprocal with
// its top bit set. A product with it is at most one unit of the multiplier
// above the exact quotient.
struct Reciprocal {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    int shift = 0; // 127 + b
};

inline constexpr std::array<Reciprocal, Powers> Reciprocals = [] {
    std::array<Reciprocal, Powers> r{};
    for (std::size_t k = 1; k < Powers; ++k) {
        const std::uint64_t d = PowersOfFive[k];
        const int shift = 127 + std::bit_width(d);
        UInt128 quotient = 0, remainder = 0;
        for (int bit = shift; bit >= 0; --bit) { // long division of 2^shift
            remainder = remainder * 2 + (bit == shift ? 1 : 0);
            quotient *= 2;
            if (remainder >= d) {
                quotient |= 1;
                remainder -= d;
            }
        }
        if (remainder != 0)
            ++quotient;
        r[k] = {static_cast<std::uint64_t>(quotient >> 64), static_cast<std::uint64_t>(quotient), shift};
    }
    return r;
}();

inline constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// Rounds the 64-bit significand once more to a single's 24 bits, ties to even.
// The value is significand * 2^scale (top bit set), always within the normal
// single range from below here: a short number is at least 1e-27.
inline ShortOutcome RoundToSingle(bool negative, std::uint64_t significand, int scale, float &out)
{
    std::uint64_t m = significand >> 40;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << 40) - 1);
    constexpr std::uint64_t half = std::uint64_t{1} << 39;
    if (rest > half || (rest == half && (m & 1) != 0))
        ++m;
    int exponent = scale + 63;
    if (m == (std::uint64_t{1} << 24)) {
        m >>= 1;
        ++exponent;
    }
    if (exponent > 127)
        return ShortOutcome::Overflow;
    const std::uint32_t bits = (negative ? 0x80000000u : 0u) | static_cast<std::uint32_t>(exponent + 127) << 23 |
                               (static_cast<std::uint32_t>(m) & 0x7FFFFFu);
    std::memcpy(&out, &bits, sizeof out);
    return ShortOutcome::Single;
}

// Rounds m (top bit at 127) to 64 bits, ties to even, given whether bits below m were lost.
inline std::uint64_t RoundTo64(UInt128 m, bool sticky, int &scale)
{
    auto significand = static_cast<std::uint64_t>(m >> 64);
    const auto rest = static_cast<std::uint64_t>(m);
    if (rest > TopBit || (rest == TopBit && (sticky || (significand & 1) != 0))) {
        if (++significand == 0) {
            significand = TopBit;
            ++scale;
        }
    }
    return significand;
}

// The quotient rounded by an exact 128-bit division, for the rare quotients
// whose reciprocal product lies too near a rounding midpoint.
float ExactQuotient(bool negative, std::uint64_t w, int shift, std::size_t k) noexcept;

} // namespace short_detail

// Inline: the reader calls this for almost every number of a file.
inline ShortOutcome ShortNumberToSingle(const ScannedNumber &n, float &out) noexcept
{
    using namespace short_detail;
    if (n.more != nullptr || n.net > ShortExponentLimit || n.net < -ShortExponentLimit)
        return ShortOutcome::NotShort;
    if (n.leading == 0) {
        out = n.negative ? -0.0f : 0.0f;
        return ShortOutcome::Single;
    }
    const int shift = std::countl_zero(n.leading);
    const std::uint64_t w = n.leading << shift; // top bit set
    if (n.net >= 0) {
        // leading * 5^k < 2^127 is exact; times 2^k it is the value.
        const UInt128 product = UInt128{w} * PowersOfFive[static_cast<std::size_t>(n.net)];
        const int lead = std::countl_zero(static_cast<std::uint64_t>(product >> 64));
        int scale = static_cast<int>(n.net) - shift + 64 - lead;
        const std::uint64_t significand = RoundTo64(product << lead, false, scale);
        return RoundToSingle(n.negative, significand, scale, out);
    }

    // The quotient w / 5^k from a product with the reciprocal: P = w * R lies
    // at most w (< 2^64) above the exact X = w * 2^shift_k / 5^k. Normalised so
    // that its top bit is bit 191, the 64 bits above the lowest 128 are the
    // significand and the lowest 128 decide the rounding. An exact tie is
    // impossible (5^k is odd), and the exact lowest 128 bits lie at least
    // 2^127 / 5^k from the midpoint; only when the computed ones lie within
    // 2^65 of it (k = 27 alone can come that close) is the division made exactly.
    const std::size_t k = static_cast<std::size_t>(-n.net);
    const Reciprocal &r = Reciprocals[k];
    const UInt128 low = UInt128{w} * r.low;
    UInt128 top = UInt128{w} * r.high + (low >> 64); // P / 2^64
    auto bottom = static_cast<std::uint64_t>(low);
    int extra = 0;
    if ((top >> 127) == 0) {
        top = top << 1 | bottom >> 63;
        bottom <<= 1;
        extra = 1;
    }
    const UInt128 below = UInt128{static_cast<std::uint64_t>(top)} << 64 | bottom;
    constexpr UInt128 midpoint = UInt128{1} << 127;
    const UInt128 distance = below >= midpoint ? below - midpoint : midpoint - below;
    int scale = 128 - extra - r.shift - shift - static_cast<int>(k);
    if ((distance >> 65) == 0) [[unlikely]] {
        out = ExactQuotient(n.negative, w, shift, k);
        return ShortOutcome::Single;
    }
    auto significand = static_cast<std::uint64_t>(top >> 64);
    if (below > midpoint && ++significand == 0) {
        significand = TopBit;
        ++scale;
    }
    return RoundToSingle(n.negative, significand, scale, out);
}

// The plainest and commonest texts: an optional minus, at most 15 digits and
// at most one full stop, nothing else. Such a number is at most 2^53 divided
// by an exact power of ten up to 10^15, so one double division rounds it
// correctly; the single of that double is the one the rule stores (the 64-bit
// rounding and the double's lie on the same side of every midpoint between
// singles), unless the double is itself such a midpoint. False for any other
// text, and for that midpoint: the callers then go the longer way.
// sixDecimalsBelowFour, when given, is set where true is returned: whether the
// text has at most six decimals and a whole part below 4.
inline bool PlainNumberToSingle(std::string_view s, float &out, bool *sixDecimalsBelowFour = nullptr) noexcept
{
#if FLT_EVAL_METHOD == 0 // doubles are computed as doubles (SSE2, arm64), not in x87 registers
    static constexpr double powersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = s.data();
    const char *const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    const char *const start = p;
    // The digits before the full stop, then those after it.
    std::uint64_t v = 0;
    unsigned d = 0;
    while (p != end && (d = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0')) <= 9) {
        v = v * 10 + d;
        ++p;
    }
    const char *point = nullptr;
    if (p != end && *p == '.') {
        point = p++;
        while (p != end && (d = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0')) <= 9) {
            v = v * 10 + d;
            ++p;
        }
    }
    if (p != end)
        return false;
    const auto digits = (end - start) - (point != nullptr ? 1 : 0);
    if (digits == 0 || digits > 15)
        return false;
    const auto decimals = point != nullptr ? end - point - 1 : 0;
    const double quotient = static_cast<double>(v) / powersOfTen[decimals];
    std::uint64_t bits;
    std::memcpy(&bits, &quotient, sizeof bits);
    if ((bits & 0x1FFFFFFFu) == 0x10000000u) // halfway between two singles
        return false;
    const auto single = static_cast<float>(quotient);
    out = negative ? -single : single;
    if (sixDecimalsBelowFour != nullptr)
        *sixDecimalsBelowFour = decimals <= 6 && v < 4 * static_cast<std::uint64_t>(powersOfTen[decimals]);
    return true;
#else
    (void)s;
    (void)out;
    (void)sixDecimalsBelowFour;
    return false;
#endif
}

} // namespace varnoleth
