#include "ShortNumber.h"

namespace varnoleth::short_detail {

float ExactQuotient(bool negative, std::uint64_t w, int shift, std::size_t k) noexcept
{
    // w * 2^64 / 5^k: 65 or more bits, its remainder the sticky part.
    const UInt128 numerator = UInt128{w} << 64;
    const UInt128 quotient = numerator / PowersOfFive[k];
    const SoftExtended value = SoftExtended::Round(negative, -64 - shift - static_cast<int>(k), quotient,
                                                   numerator % PowersOfFive[k] != 0);
    return static_cast<float>(value);
}

} // namespace varnoleth::short_detail
