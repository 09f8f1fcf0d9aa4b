// Number text to value: the syntax check, the value rule in extended precision
// (on the FPU's x87 format or on SoftExtended), the narrowing to a single, and
// the shortcuts to the stored single for short numbers (ShortNumber.h).

#include "NumberText.h"

#include "base/DataErrors.h"
#include "NumberScan.h"
#include "ShortNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace varnoleth {

namespace {

char g_digitGrouping = ',';
// Whether a text that passes the syntax check can hold the grouping character
// at all: only when it is a blank or control byte (stripped from the ends) or
// one of the syntax's own characters. For any other one the syntax check
// already refuses every text that holds it, with the same error.
bool g_groupingNeedsCheck = false;

enum class Parsed { Number, Overflow };

// The operations of the value rule on each kind of extended number.
template <typename T>
struct Arithmetic;

template <>
struct Arithmetic<SoftExtended> {
    static SoftExtended FromUInt64(std::uint64_t v) { return SoftExtended::FromUInt64(v); }
    static SoftExtended TimesTenPlus(SoftExtended x, unsigned digit) { return SoftExtended::TimesTenPlus(x, digit); }
    static bool IsInfinite(SoftExtended x) { return x.IsInfinite(); }
};

#if VARNOLETH_X87_EXTENDED
template <>
struct Arithmetic<long double> {
    static long double FromUInt64(std::uint64_t v) { return static_cast<long double>(v); }
    static long double TimesTenPlus(long double x, unsigned digit) { return x * 10.0L + digit; }
    static bool IsInfinite(long double x) { return std::isinf(x); }
};
#endif

// Powers of ten built by repeated multiplication by ten in extended precision,
// exactly as the value rule builds them (exact up to 1e27, rounded beyond), up
// to the last finite one, 10^4932.
template <typename T>
const std::vector<T> &PowersOfTen()
{
    static const std::vector<T> powers = [] {
        // The bound keeps the loop finite wherever long double is emulated
        // with less range (valgrind).
        constexpr int Most = 4933;
        std::vector<T> p;
        T x = Arithmetic<T>::FromUInt64(1);
        const T ten = Arithmetic<T>::FromUInt64(10);
        for (int i = 0; i < Most && !Arithmetic<T>::IsInfinite(x); ++i) {
            p.push_back(x);
            x = x * ten;
        }
        return p;
    }();
    return powers;
}

// The value rule: the digits accumulated left to right as value*10 + digit
// (exact for the first 19 significant ones), the sign, then one multiplication
// or division by the power of ten of the net exponent.
template <typename T>
Parsed Evaluate(const ScannedNumber &n, T &out) noexcept
{
    using A = Arithmetic<T>;
    T value = A::FromUInt64(n.leading);
    for (const char *p = n.more; p != n.moreEnd; ++p) {
        if (*p != '.')
            value = A::TimesTenPlus(value, static_cast<unsigned>(*p - '0'));
    }
    if (n.negative)
        value = -value;

    const auto &powers = PowersOfTen<T>();
    const auto magnitude = static_cast<std::size_t>(n.net < 0 ? -n.net : n.net);
    if (n.net > 0) {
        if (magnitude >= powers.size())
            return Parsed::Overflow; // the power of ten itself leaves the range
        value = value * powers[magnitude];
        if (A::IsInfinite(value))
            return Parsed::Overflow;
    } else if (n.net < 0) {
        // Divided by a power beyond the range the value vanishes, keeping its sign.
        value = magnitude >= powers.size() ? value * A::FromUInt64(0) : value / powers[magnitude];
    }
    out = value;
    return Parsed::Number;
}

inline bool HoldsGroupingChar(std::string_view text) noexcept
{
    return g_groupingNeedsCheck && text.find(g_digitGrouping) != std::string_view::npos;
}

inline std::string_view StripControls(std::string_view s) noexcept
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

[[noreturn, gnu::noinline]] void ThrowConvertError(std::string_view text) { throw ConvertError(std::string(text)); }

// The checks of TextToValue before the value: the grouping character, the
// blanks removed from both ends, the length and the syntax.
inline ScannedNumber ScanOrThrow(std::string_view text)
{
    ScannedNumber n;
    const std::string_view stripped = StripControls(text);
    if (HoldsGroupingChar(text) || stripped.size() > MaxNumberTextLength || !ScanNumber(stripped, n)) [[unlikely]]
        ThrowConvertError(text);
    return n;
}

// The checks of TryTextToValue: nothing is removed, the whole text counts.
bool TryScan(std::string_view text, ScannedNumber &n) noexcept
{
    return !HoldsGroupingChar(text) && text.size() <= MaxNumberTextLength && ScanNumber(text, n);
}

// The point halfway between the largest single and 2^128, (2^24 - 1/2) * 2^104:
// from here up, rounding to single gives infinity.
constexpr ExtendedBits SingleOverflowBound{16383 + 127, 0xFFFFFF8000000000ULL};

bool OverflowsSingle(SoftExtended value) noexcept
{
    const ExtendedBits b = value.Bits();
    const int biased = b.signExponent & 0x7FFF;
    return !value.IsNaN() && (biased > SingleOverflowBound.signExponent ||
                              (biased == SingleOverflowBound.signExponent &&
                               b.significand >= SingleOverflowBound.significand));
}

#if VARNOLETH_X87_EXTENDED
bool OverflowsSingle(long double value) noexcept
{
    static const long double bound = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
    return std::fabs(value) >= bound;
}
#endif

template <typename T>
float NarrowOrThrow(T value)
{
    if (OverflowsSingle(value))
        throw OverflowError();
    return static_cast<float>(value);
}

template <typename T>
T ValueOrThrow(std::string_view text)
{
    T value{};
    if (Evaluate(ScanOrThrow(text), value) == Parsed::Overflow)
        throw OverflowError();
    return value;
}

// The stored single of a number by the general rule in `Extended`.
[[gnu::noinline]] float GeneralSingle(const ScannedNumber &n)
{
    Extended v{};
    if (Evaluate(n, v) == Parsed::Overflow)
        throw OverflowError();
    return NarrowOrThrow(v);
}

template <typename T>
bool TryValue(std::string_view text, float &value) noexcept
{
    ScannedNumber n;
    T v{};
    if (!TryScan(text, n) || Evaluate(n, v) != Parsed::Number || OverflowsSingle(v))
        return false;
    value = static_cast<float>(v);
    return true;
}

} // namespace

void SetDigitGroupingChar(char c) noexcept
{
    g_digitGrouping = c;
    g_groupingNeedsCheck = c != '.' && (static_cast<unsigned char>(c) <= 32 || std::string_view("+-0123456789eE").find(c) != std::string_view::npos);
}

char DigitGroupingChar() noexcept { return g_digitGrouping; }

namespace soft {

SoftExtended TextToValue(std::string_view text) { return ValueOrThrow<SoftExtended>(text); }

bool TryTextToValue(std::string_view text, float &value) noexcept { return TryValue<SoftExtended>(text, value); }

bool NarrowingOverflows(SoftExtended value) noexcept { return OverflowsSingle(value); }

float NarrowToSingle(SoftExtended value) { return NarrowOrThrow(value); }

} // namespace soft

Extended TextToValue(std::string_view text) { return ValueOrThrow<Extended>(text); }

bool NarrowingOverflows(Extended value) noexcept { return OverflowsSingle(value); }

float NarrowToSingle(Extended value) { return NarrowOrThrow(value); }

bool TryTextToValue(std::string_view text, float &value) noexcept
{
    if (HoldsGroupingChar(text))
        return false;
    if (PlainNumberToSingle(text, value))
        return true;
    ScannedNumber n;
    if (!TryScan(text, n))
        return false;
    switch (ShortNumberToSingle(n, value)) {
    case ShortOutcome::Single: return true;
    case ShortOutcome::Overflow: return false;
    case ShortOutcome::NotShort: break;
    }
    Extended v{};
    if (Evaluate(n, v) != Parsed::Number || OverflowsSingle(v))
        return false;
    value = static_cast<float>(v);
    return true;
}

namespace {

// TextToSingle past its plainest texts.
float LongerTextToSingle(std::string_view text)
{
    float single;
    const ScannedNumber n = ScanOrThrow(text);
    switch (ShortNumberToSingle(n, single)) {
    case ShortOutcome::Single: return single;
    case ShortOutcome::Overflow: throw OverflowError();
    case ShortOutcome::NotShort: break;
    }
    return GeneralSingle(n);
}

} // namespace

float TextToSingle(std::string_view text)
{
    float single;
    if (!HoldsGroupingChar(text) && PlainNumberToSingle(text, single))
        return single;
    return LongerTextToSingle(text);
}

std::size_t WrittenFormLength(const char *p, const char *end) noexcept
{
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    const char *const start = p;
    const bool minus = p < end && *p == '-';
    p += minus;
    if (p == end || static_cast<unsigned char>(*p - '0') > 3)
        return 0;
    const char whole = *p++;
    if (p < end && *p == '.') {
        const char *const first = ++p;
        while (p < end && p - first <= 6 && digit(*p))
            ++p;
        const auto decimals = p - first;
        if (decimals == 0 || decimals > 6 || p[-1] == '0')
            return 0;
        if (whole == '0' && decimals == 6 && std::memcmp(first, "00000", 5) == 0)
            return 0; // below 0.00001: written "1E-6" to "9E-6"
    } else if (minus && whole == '0') {
        return 0; // "-0" is written "0"
    }
    // Only a grouping character among these characters can be in the text.
    const char grouping = DigitGroupingChar();
    if ((grouping == '-' || digit(grouping)) && HoldsGroupingChar(std::string_view(start, p - start)))
        return 0;
    return static_cast<std::size_t>(p - start);
}

bool IsWrittenForm(std::string_view text) noexcept
{
    return !text.empty() && WrittenFormLength(text.data(), text.data() + text.size()) == text.size();
}

float TextToSingle(std::string_view text, bool &sixDecimalsBelowFour)
{
    float single;
    if (!HoldsGroupingChar(text) && PlainNumberToSingle(text, single, &sixDecimalsBelowFour))
        return single;
    return LongerTextToSingle(text);
}

} // namespace varnoleth
