#include "SoftExtended.h"

#include <bit>
#include <cstring>

namespace varnoleth {

namespace {

constexpr int Bias = 16383;
constexpr int MaxBiased = 0x7FFF; // infinities and NaNs
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
// A subnormal (biased exponent 0) is its significand times 2^SubnormalScale;
// it is also the smallest scale of a normal value's significand.
constexpr int SubnormalScale = 1 - Bias - 63;

constexpr ExtendedBits Infinity(bool negative)
{
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | MaxBiased), IntegerBit};
}

// The x87 unit's answer to an invalid operation (0 * inf, 0 / 0).
constexpr ExtendedBits Indefinite{0xFFFF, 0xC000000000000000ULL};

constexpr ExtendedBits Zero(bool negative) { return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0}; }

int BitLength(UInt128 m)
{
    const auto high = static_cast<std::uint64_t>(m >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// A finite value as significand * 2^scale, the significand shifted up until its
// top bit is set (subnormals too); zero has significand 0.
struct Unpacked {
    bool negative;
    int scale;
    std::uint64_t significand;
};

Unpacked Unpack(ExtendedBits b)
{
    const int biased = b.signExponent & 0x7FFF;
    Unpacked u{(b.signExponent & 0x8000) != 0, (biased == 0 ? 1 : biased) - Bias - 63, b.significand};
    if (u.significand != 0) {
        const int lead = std::countl_zero(u.significand);
        u.significand <<= lead;
        u.scale -= lead;
    }
    return u;
}

bool IsSpecial(ExtendedBits b) { return (b.signExponent & 0x7FFF) == MaxBiased; }

// A float's or a double's fields as an exact extended value.
SoftExtended FromBinary(bool negative, int biasedExponent, std::uint64_t fraction, int fractionBits, int bias)
{
    const int maxBiased = (1 << (bias == 127 ? 8 : 11)) - 1;
    if (biasedExponent == maxBiased)
        return SoftExtended::FromBits(fraction == 0 ? Infinity(negative) : Indefinite);
    if (biasedExponent == 0 && fraction == 0)
        return SoftExtended::FromBits(Zero(negative));
    std::uint64_t m = fraction;
    int exponent = 1 - bias - fractionBits; // subnormal
    if (biasedExponent != 0) {
        m |= std::uint64_t{1} << fractionBits;
        exponent = biasedExponent - bias - fractionBits;
    }
    return SoftExtended::Round(negative, exponent, m, false);
}

} // namespace

SoftExtended SoftExtended::Round(bool negative, int scale, UInt128 m, bool sticky) noexcept
{
    if (m == 0)
        return SoftExtended(Zero(negative)); // callers never pass a zero with sticky bits
    const int length = BitLength(m);
    int biased = scale + length - 1 + Bias;
    // The significand keeps 64 bits; below the normal range it keeps what the
    // subnormal grid 2^SubnormalScale leaves.
    const int shift = biased >= 1 ? length - 64 : SubnormalScale - scale;
    std::uint64_t significand = 0;
    bool roundBit = false;
    if (shift <= 0) {
        significand = static_cast<std::uint64_t>(m << -shift);
    } else if (shift < 128) {
        significand = static_cast<std::uint64_t>(m >> shift);
        const UInt128 below = m & ((UInt128{1} << shift) - 1);
        const UInt128 half = UInt128{1} << (shift - 1);
        roundBit = (below & half) != 0;
        sticky = sticky || (below & (half - 1)) != 0;
    } else {
        roundBit = shift == 128 && (m >> 127) != 0;
        sticky = sticky || (roundBit ? (m << 1) != 0 : true);
    }
    if (roundBit && (sticky || (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) { // carried out of 64 bits
            significand = IntegerBit;
            ++biased;
        }
    }
    if (biased < 1)
        biased = (significand & IntegerBit) != 0 ? 1 : 0; // rounding may reach the smallest normal
    if (biased >= MaxBiased)
        return SoftExtended(Infinity(negative));
    return SoftExtended(ExtendedBits{static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand});
}

SoftExtended::SoftExtended(float value) noexcept
{
    std::uint32_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    *this = FromBinary((b >> 31) != 0, static_cast<int>((b >> 23) & 0xFF), b & 0x7FFFFF, 23, 127);
}

SoftExtended::SoftExtended(double value) noexcept
{
    std::uint64_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    *this = FromBinary((b >> 63) != 0, static_cast<int>((b >> 52) & 0x7FF), b & 0xFFFFFFFFFFFFFULL, 52, 1023);
}

SoftExtended SoftExtended::FromUInt64(std::uint64_t value) noexcept { return Round(false, 0, value, false); }

bool SoftExtended::IsInfinite() const noexcept { return IsSpecial(bits_) && bits_.significand == IntegerBit; }

bool SoftExtended::IsNaN() const noexcept { return IsSpecial(bits_) && bits_.significand != IntegerBit; }

SoftExtended SoftExtended::operator-() const noexcept
{
    return SoftExtended(ExtendedBits{static_cast<std::uint16_t>(bits_.signExponent ^ 0x8000), bits_.significand});
}

SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept
{
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN())
        return SoftExtended(Indefinite);
    if (a.IsInfinite() || b.IsInfinite())
        return SoftExtended(a.IsZero() || b.IsZero() ? Indefinite : Infinity(negative));
    const Unpacked x = Unpack(a.bits_);
    const Unpacked y = Unpack(b.bits_);
    if (x.significand == 0 || y.significand == 0)
        return SoftExtended(Zero(negative));
    // The exact product has 127 or 128 bits.
    return SoftExtended::Round(negative, x.scale + y.scale, UInt128{x.significand} * y.significand, false);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept
{
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN() || (a.IsInfinite() && b.IsInfinite()) || (a.IsZero() && b.IsZero()))
        return SoftExtended(Indefinite);
    if (a.IsInfinite() || b.IsZero())
        return SoftExtended(Infinity(negative));
    if (a.IsZero() || b.IsInfinite())
        return SoftExtended(Zero(negative));
    const Unpacked x = Unpack(a.bits_);
    const Unpacked y = Unpack(b.bits_);
    // Both significands lie in [2^63, 2^64): x * 2^64 / y lies in (2^63, 2^65).
    // One more quotient bit from the remainder makes at least 65 bits, so the
    // rounding sees its round bit, and any remainder left is the sticky part.
    const UInt128 numerator = UInt128{x.significand} << 64;
    UInt128 quotient = numerator / y.significand;
    UInt128 remainder = (numerator % y.significand) << 1;
    quotient <<= 1;
    if (remainder >= y.significand) {
        quotient |= 1;
        remainder -= y.significand;
    }
    return SoftExtended::Round(negative, x.scale - y.scale - 65, quotient, remainder != 0);
}

SoftExtended SoftExtended::TimesTenPlus(SoftExtended value, unsigned digit) noexcept
{
    const SoftExtended tenfold = value * SoftExtended::FromUInt64(10);
    if (digit == 0 || tenfold.IsInfinite() || tenfold.IsNaN())
        return tenfold;
    if (tenfold.IsZero())
        return FromUInt64(digit);
    // The sum of two positive values, exact in 128 bits while their scales are
    // within 63 of each other; otherwise the digit lies wholly below a 64-bit
    // guard zone under the tenfold value's significand and only counts as sticky.
    const Unpacked x = Unpack(tenfold.bits_);
    const int digitLead = std::countl_zero(static_cast<std::uint64_t>(digit));
    const Unpacked d{false, -digitLead, static_cast<std::uint64_t>(digit) << digitLead};
    const Unpacked &high = x.scale >= d.scale ? x : d;
    const Unpacked &low = x.scale >= d.scale ? d : x;
    const int gap = high.scale - low.scale;
    if (gap <= 63)
        return Round(false, low.scale, (UInt128{high.significand} << gap) + low.significand, false);
    const int lowShift = gap - 64;
    const std::uint64_t kept = lowShift >= 64 ? 0 : low.significand >> lowShift;
    const bool lost = lowShift >= 64 ? true : (low.significand & ((std::uint64_t{1} << lowShift) - 1)) != 0;
    return Round(false, high.scale - 64, (UInt128{high.significand} << 64) + kept, lost);
}

SoftExtended::operator float() const noexcept
{
    const bool negative = SignBit();
    std::uint32_t bits = negative ? 0x80000000u : 0u;
    if (IsNaN()) {
        bits |= 0x7FC00000u;
    } else if (IsInfinite()) {
        bits |= 0x7F800000u;
    } else if (!IsZero()) {
        const Unpacked u = Unpack(bits_);
        // A single keeps 24 bits of a normal value; below 2^-126 its grid is 2^-149.
        const int lead = u.scale + 63;
        const int shift = lead >= -126 ? 40 : -149 - u.scale;
        std::uint64_t m = 0;
        if (shift <= 64) {
            const std::uint64_t kept = shift == 64 ? 0 : u.significand >> shift;
            const std::uint64_t below = shift == 64 ? u.significand : u.significand & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            m = kept;
            if (below > half || (below == half && (kept & 1) != 0))
                ++m;
        }
        if (lead >= -126) {
            int exponent = lead;
            if (m == (std::uint32_t{1} << 24)) {
                m >>= 1;
                ++exponent;
            }
            if (exponent > 127)
                bits |= 0x7F800000u;
            else
                bits |= static_cast<std::uint32_t>(exponent + 127) << 23 | (static_cast<std::uint32_t>(m) & 0x7FFFFFu);
        } else {
            bits |= static_cast<std::uint32_t>(m); // 2^23 here is the smallest normal's encoding
        }
    }
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace varnoleth
