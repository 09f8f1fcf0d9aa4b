#pragma once
// The x87 extended format (sign, 15-bit exponent, 64-bit significand with an
// explicit integer bit) computed in plain integers, for compilers whose
// `long double` is something else (arm64: 113-bit significand; MSVC: a double).
//
// Results are bit for bit what the x87 unit gives at its 64-bit precision with
// rounding to nearest, ties to even: subnormals (down to 2^-16445), signed
// zeros and infinities included. Only the operations the number rules need are
// here: exact conversions in, multiplication, division, the digit step of the
// text accumulation, and rounding to a single.

#include <cstdint>

namespace varnoleth {

// GCC and Clang's 128-bit integer (pedantic mode would warn about the type name).
__extension__ typedef unsigned __int128 UInt128;

// The ten bytes of an x87 extended value, as plain numbers.
struct ExtendedBits {
    std::uint16_t signExponent = 0; // sign in bit 15, biased exponent (bias 16383) below
    std::uint64_t significand = 0;  // bit 63 is the integer bit: set for normal values

    friend bool operator==(const ExtendedBits &, const ExtendedBits &) = default;
};

class SoftExtended {
public:
    constexpr SoftExtended() noexcept = default; // +0

    // Exact: every single and double is an extended value.
    SoftExtended(float value) noexcept;
    SoftExtended(double value) noexcept;
    static SoftExtended FromUInt64(std::uint64_t value) noexcept;
    static constexpr SoftExtended FromBits(ExtendedBits bits) noexcept { return SoftExtended(bits); }

    constexpr ExtendedBits Bits() const noexcept { return bits_; }

    bool SignBit() const noexcept { return (bits_.signExponent & 0x8000) != 0; }
    bool IsZero() const noexcept { return (bits_.signExponent & 0x7FFF) == 0 && bits_.significand == 0; }
    bool IsInfinite() const noexcept;
    bool IsNaN() const noexcept;

    SoftExtended operator-() const noexcept;

    // Each rounds the exact result once to nearest, ties to even; a result
    // beyond the range is an infinity, one below it a subnormal or zero.
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept;
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept;

    // value * 10 + digit, as two rounded steps: the accumulation of a digit
    // string beyond the 19 digits that stay exact. value and digit are >= 0.
    static SoftExtended TimesTenPlus(SoftExtended value, unsigned digit) noexcept;

    // Rounded to the nearest single, ties to even; infinity beyond the single
    // range, a subnormal single or zero below it.
    explicit operator float() const noexcept;

    // The exact value m * 2^scale, rounded once as the operations above round.
    // `sticky` tells that the true value lies a little above m * 2^scale (bits
    // lost below m); then m must hold at least 65 bits. Lets exact integer
    // computations elsewhere hand over their result.
    static SoftExtended Round(bool negative, int scale, UInt128 m, bool sticky) noexcept;

private:
    explicit constexpr SoftExtended(ExtendedBits bits) noexcept : bits_(bits) {}
    ExtendedBits bits_;
};

} // namespace varnoleth
