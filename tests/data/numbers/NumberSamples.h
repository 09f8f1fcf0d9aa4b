#pragma once
// Random number texts and extended values that reach every branch of the number
// rules: short and long digit strings (beyond the 19 exact digits), net
// exponents at the edges of the exact integer path, of the single range and of
// the extended range (subnormal, overflow, vanishing), signs and zeros, and
// significands with the bit patterns that make roundings tie.
//
// Only the engine's raw output is used, never a std distribution, and at most
// one draw per expression (the order of evaluating operands is unspecified), so
// every platform (native, Wine, qemu) draws the very same samples from a seed.

#include "numbers/SoftExtended.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace varnoleth::test {

class NumberSamples {
public:
    explicit NumberSamples(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

    // A number text (always a number by the syntax).
    std::string Text()
    {
        std::string t;
        if (Below(16) == 0) {
            const auto blanks = 1 + Below(3);
            t.append(blanks, Below(2) != 0 ? ' ' : '\t');
        }
        if (const auto s = Below(20); s < 7)
            t += '-';
        else if (s < 10)
            t += '+';

        // Significant digits: mostly what files hold, often near the 19-digit
        // edge, sometimes long; now and then zeros in front or no digit but zero.
        std::size_t digits = 0;
        switch (Below(10)) {
        case 0: case 1: case 2: case 3: digits = 1 + Below(7); break;
        case 4: case 5: digits = 8 + Below(10); break;
        case 6: case 7: digits = 18 + Below(4); break;
        case 8: digits = 22 + Below(20); break;
        default: digits = 1 + Below(60); break;
        }
        std::string mantissa;
        if (Below(8) == 0)
            mantissa.append(1 + Below(4), '0');
        const bool zero = Below(25) == 0;
        for (std::size_t i = 0; i < digits; ++i) {
            char d = static_cast<char>('0' + Below(10));
            if (zero)
                d = '0';
            else if (i == 0 && d == '0')
                d = '1';
            else if (Below(4) == 0)
                d = Below(2) != 0 ? '0' : '9'; // runs of zeros and nines make ties and carries
            mantissa += d;
        }
        // The full stop anywhere, or none; "7." and ".5" included.
        std::size_t fraction = 0;
        if (Below(4) != 0) {
            const std::size_t at = Below(mantissa.size() + 1);
            fraction = mantissa.size() - at;
            mantissa.insert(at, 1, '.');
        }
        t += mantissa;

        // The exponent: none, small, or chosen so that the net exponent lands
        // near an edge: the exact integer path (27), the single range
        // (about 38 and -45), the extended range (about 4932 and -4950).
        if (const auto e = Below(10); e >= 3) {
            const long places = static_cast<long>(fraction);
            const long lead = static_cast<long>(digits) - places; // decimal exponent of the number
            long written = 0;
            switch (e) {
            case 3: case 4: written = static_cast<long>(Below(61)) - 30; break;
            case 5: {
                const long side = Below(2) != 0 ? 1 : -1;
                written = places + side * (26 + static_cast<long>(Below(4)));
                break;
            }
            case 6: {
                const long edge = Below(2) != 0 ? 38 : -45;
                written = edge - lead + static_cast<long>(Below(5)) - 2;
                break;
            }
            case 7: written = 4932 - lead + static_cast<long>(Below(5)) - 2; break;
            case 8: written = -4932 - lead - static_cast<long>(Below(24)); break;
            default: written = places - (4925 + static_cast<long>(Below(15))); break;
            }
            t += Below(2) != 0 ? 'e' : 'E';
            if (written < 0)
                t += '-';
            else if (Below(4) == 0)
                t += '+';
            t += std::to_string(written < 0 ? -written : written);
        }
        return t;
    }

    // A finite extended value: exponents over the whole range and crowded at
    // the edges (subnormal, single range, around one), significands random or
    // patterned (a short run of bits, then all zeros or all ones) to make ties.
    ExtendedBits Value()
    {
        int biased = 0;
        switch (Below(8)) {
        case 0: case 1: biased = static_cast<int>(Below(0x7FFF)); break;
        case 2: case 3: biased = 16383 + static_cast<int>(Below(141)) - 70; break;
        case 4: biased = static_cast<int>(Below(70)); break;
        case 5: biased = 0x7FFE - static_cast<int>(Below(70)); break;
        default: {
            const int edge = Below(2) != 0 ? 128 : -126;
            biased = 16383 + edge + static_cast<int>(Below(51)) - 25;
            break;
        }
        }
        std::uint64_t significand = rng_();
        if (Below(3) == 0) {
            const int keep = 1 + static_cast<int>(Below(40));
            significand &= ~std::uint64_t{0} << (64 - keep);
            if (Below(2) != 0)
                significand |= (std::uint64_t{1} << (64 - keep)) - 1;
        }
        if (biased == 0)
            significand >>= 1 + Below(63); // subnormal: integer bit clear
        else
            significand |= std::uint64_t{1} << 63;
        const std::uint16_t sign = Below(2) != 0 ? 0x8000 : 0;
        return {static_cast<std::uint16_t>(sign | biased), significand};
    }

    // A single's bits, any finite value.
    float Single()
    {
        for (;;) {
            const auto bits = static_cast<std::uint32_t>(rng_());
            if (((bits >> 23) & 0xFF) != 0xFF) {
                float f;
                std::memcpy(&f, &bits, sizeof f);
                return f;
            }
        }
    }

private:
    std::mt19937_64 rng_;
};

} // namespace varnoleth::test
