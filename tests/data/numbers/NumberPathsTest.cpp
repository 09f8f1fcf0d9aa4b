// Millions of random texts and values through every way this build computes
// the number rules: the FPU's x87 format (where long double is it), SoftExtended,
// and the integer shortcut for short numbers. All must agree bit for bit.

#include "NumberSamples.h"
#include "numbers/NumberText.h"
#include "base/DataErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace varnoleth;

namespace {

// Fewer samples where every operation is checked by the sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int Scale = 10;
#else
constexpr int Scale = 1;
#endif

std::uint32_t SingleBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A conversion's single, or the overflow error it raised, as one comparable number.
constexpr std::uint64_t Overflowed = std::uint64_t{1} << 40;

template <typename F>
std::uint64_t SingleOrOverflow(F &&convert)
{
    try {
        return SingleBits(convert());
    } catch (const OverflowError &) {
        return Overflowed;
    }
}

template <typename F>
ExtendedBits ValueOrOverflow(F &&convert)
{
    try {
        return BitsOf(convert());
    } catch (const OverflowError &) {
        return {0xFFFF, 0xFFFFFFFFFFFFFFFFULL}; // no value has these bits: the x87 NaN of largest payload
    }
}

TEST(NumberPaths, RandomTextsGiveTheSameSingleOnEveryPath)
{
    test::NumberSamples samples(20240611);
    const int n = 1000000 / Scale;
    int failures = 0;
    for (int i = 0; i < n && failures < 10; ++i) {
        const std::string text = samples.Text();
        // The shortcut against the software rule.
        const std::uint64_t shortcut = SingleOrOverflow([&] { return TextToSingle(text); });
        const std::uint64_t software = SingleOrOverflow([&] { return soft::NarrowToSingle(soft::TextToValue(text)); });
        float tryShortcut = 0, trySoftware = 0;
        const bool okShortcut = TryTextToValue(text, tryShortcut);
        const bool okSoftware = soft::TryTextToValue(text, trySoftware);
        if (shortcut != software || okShortcut != okSoftware ||
            (okShortcut && SingleBits(tryShortcut) != SingleBits(trySoftware))) {
            ADD_FAILURE() << "text \"" << text << "\": shortcut " << std::hex << shortcut << " software " << software;
            ++failures;
        }
    }
}

// The plainest texts (a minus, digits, one full stop) are read by a
// shortcut; at its edges the texts it must refuse go the longer way, and
// all give the single and the error the software rule gives. Where the
// shortcut reads a text it also tells whether a save keeps it as written:
// at most six decimals and a whole part below 4.
TEST(NumberPaths, ThePlainestTextsAndTheirEdgesGiveTheSoftwareRulesSingle)
{
    using namespace std::string_literals;
    enum Kept { Untold, No, Yes }; // Untold: the shortcut refused the text
    struct Case {
        std::string text;
        Kept kept;
    };
    const Case cases[] = {
        {"0", Yes}, {"-0", Yes}, {"0.05", Yes}, {"-0.4", Yes}, {"3.999999", Yes}, {"-3.5", Yes},
        {"4", No}, {"4.000000", No}, {"3.9999999", No}, {"0.1234567", No}, {"1.", Yes}, {".5", Yes},
        {"-.5", Yes}, {"123456789012345", No}, {"12345678901234.5", No}, {"0.00000000000001", No},
        {"1234567890123456", Untold}, {"0.000000000000001", Untold}, {"1.00000000000000000", Untold},
        {"", Untold}, {"-", Untold}, {".", Untold}, {"-.", Untold}, {"1..2", Untold}, {"1.2.", Untold},
        {"..5", Untold}, {"--1", Untold}, {"-+1", Untold}, {"+1", Untold}, {"1-", Untold}, {"12a", Untold},
        {"1e5", Untold}, {"1.5E-3", Untold}, {" 1", Untold}, {"1 ", Untold}, {"\t-2.5", Untold},
        {"1\0"s, Untold}, {"\0001"s, Untold}, {"1/", Untold}, {"1:", Untold}, {"/1", Untold},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::uint64_t software = 0;
        bool refused = false;
        try {
            software = SingleOrOverflow([&] { return soft::NarrowToSingle(soft::TextToValue(c.text)); });
        } catch (const ConvertError &) {
            refused = true;
        }
        for (bool before : {false, true}) {
            bool kept = before;
            std::uint64_t got = 0;
            try {
                got = SingleOrOverflow([&] { return TextToSingle(c.text, kept); });
                EXPECT_FALSE(refused);
            } catch (const ConvertError &) {
                EXPECT_TRUE(refused);
                continue;
            }
            EXPECT_EQ(got, software);
            EXPECT_EQ(SingleOrOverflow([&] { return TextToSingle(c.text); }), software);
            EXPECT_EQ(kept, c.kept == Untold ? before : c.kept == Yes);
        }
    }
}

#if VARNOLETH_X87_EXTENDED

std::string Hex(ExtendedBits b)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04x:%016llx", b.signExponent, static_cast<unsigned long long>(b.significand));
    return buf;
}

TEST(NumberPaths, RandomTextsGiveTheSameExtendedValueOnTheFpuAndInSoftware)
{
    test::NumberSamples samples(77);
    const int n = 2000000 / Scale;
    int failures = 0;
    for (int i = 0; i < n && failures < 10; ++i) {
        const std::string text = samples.Text();
        const ExtendedBits fpu = ValueOrOverflow([&] { return TextToValue(text); });
        const ExtendedBits software = ValueOrOverflow([&] { return soft::TextToValue(text); });
        if (!(fpu == software)) {
            ADD_FAILURE() << "text \"" << text << "\": x87 " << Hex(fpu) << " software " << Hex(software);
            ++failures;
        }
    }
}

// Every operation the rules and the mass edits use, on random operands.
TEST(NumberPaths, RandomArithmeticGivesTheSameBitsOnTheFpuAndInSoftware)
{
    test::NumberSamples samples(4321);
    const int n = 1000000 / Scale;
    int failures = 0;
    auto expectSame = [&](const char *what, ExtendedBits a, ExtendedBits b, long double fpu, SoftExtended software) {
        if (!(BitsOf(fpu) == software.Bits()) && failures < 10) {
            ADD_FAILURE() << what << " of " << Hex(a) << " and " << Hex(b) << ": x87 " << Hex(BitsOf(fpu))
                          << " software " << Hex(software.Bits());
            ++failures;
        }
    };
    // An operand whose exponent puts the product or quotient with `a` near
    // the bottom or the top of the range, where subnormals and overflow begin.
    auto towardsEdge = [&](ExtendedBits a, ExtendedBits b, bool quotient) {
        const int edge = samples.Below(2) != 0 ? 0 : 0x7FFE;
        const int aBiased = a.signExponent & 0x7FFF;
        int biased = (quotient ? aBiased + 16383 - edge : edge - aBiased + 16383) + static_cast<int>(samples.Below(141)) - 70;
        biased = std::clamp(biased, 1, 0x7FFE);
        return ExtendedBits{static_cast<std::uint16_t>((b.signExponent & 0x8000) | biased), b.significand | (std::uint64_t{1} << 63)};
    };
    for (int i = 0; i < n && failures < 10; ++i) {
        const ExtendedBits a = samples.Value();
        const ExtendedBits b = samples.Value();
        const bool edges = samples.Below(2) != 0;
        const ExtendedBits forProduct = edges ? towardsEdge(a, b, false) : b;
        const ExtendedBits forQuotient = edges ? towardsEdge(a, b, true) : b;
        const long double x = ExtendedFromBits(a);
        const SoftExtended sx = SoftExtended::FromBits(a);
        expectSame("product", a, forProduct, x * ExtendedFromBits(forProduct), sx * SoftExtended::FromBits(forProduct));
        expectSame("quotient", a, forQuotient, x / ExtendedFromBits(forQuotient), sx / SoftExtended::FromBits(forQuotient));

        // The accumulation step, on a value without its sign.
        const ExtendedBits magnitude{static_cast<std::uint16_t>(a.signExponent & 0x7FFF), a.significand};
        const unsigned digit = static_cast<unsigned>(samples.Below(10));
        expectSame("tenfold plus digit", magnitude, b, ExtendedFromBits(magnitude) * 10.0L + digit,
                   SoftExtended::TimesTenPlus(SoftExtended::FromBits(magnitude), digit));

        // Narrowing and its overflow bound.
        if (SingleBits(static_cast<float>(x)) != SingleBits(static_cast<float>(sx)) ||
            NarrowingOverflows(x) != soft::NarrowingOverflows(sx)) {
            ADD_FAILURE() << "narrowing of " << Hex(a);
            ++failures;
        }

        // Exact conversions in (a single, a double, an integer) and the mass
        // edits' product of a stored single and a factor.
        const float f = samples.Single();
        expectSame("single", a, b, static_cast<long double>(f), SoftExtended(f));
        expectSame("single times value", a, b, static_cast<long double>(f) * x, SoftExtended(f) * sx);
        double d;
        const std::uint64_t raw = b.significand ^ (std::uint64_t{b.signExponent} << 48);
        std::memcpy(&d, &raw, sizeof d);
        if (std::isfinite(d))
            expectSame("double", a, b, static_cast<long double>(d), SoftExtended(d));
        const std::uint64_t u = b.significand >> samples.Below(64);
        expectSame("integer", a, b, static_cast<long double>(u), SoftExtended::FromUInt64(u));
    }
}
#else

TEST(NumberPaths, RandomTextsGiveTheSameExtendedValueOnTheFpuAndInSoftware)
{
    GTEST_SKIP() << "long double is not the x87 format here: SoftExtended is the only path";
}

#endif

// Singles beyond the six-decimal range are written rounded to 15 significant
// digits; the C library's printf rounds the same exact values to the same digits.
TEST(NumberPaths, LargeValuesGetTheFifteenDigitsPrintfGives)
{
    test::NumberSamples samples(99);
    int failures = 0;
    for (int i = 0; i < 500000 / Scale && failures < 10; ++i) {
        float v = samples.Single();
        if (std::fabs(v) <= 9223372013568.0f) { // most are: make one of the large ones
            const float fraction = static_cast<float>(samples.Below(1 << 23)) / 8388608.0f;
            const int exponent = 44 + static_cast<int>(samples.Below(84));
            v = std::ldexp(samples.Below(2) != 0 ? -1.0f - fraction : 1.0f + fraction, exponent);
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", static_cast<double>(v)); // "-d.dddddddddddddde+XX"
        std::string s(buf), expected;
        if (s[0] == '-') {
            expected = "-";
            s.erase(0, 1);
        }
        const int exponent = std::stoi(s.substr(s.find('e') + 1));
        std::string digits = s.substr(0, 1) + s.substr(2, s.find('e') - 2);
        if (exponent < 15) {
            expected += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
        } else {
            while (digits.size() > 1 && digits.back() == '0')
                digits.pop_back();
            expected += digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "E" + std::to_string(exponent);
        }
        const std::string text = ValueToText(v);
        if (text != expected) {
            ADD_FAILURE() << std::hexfloat << v << ": " << text << " instead of " << expected;
            ++failures;
        }
    }
}

} // namespace
