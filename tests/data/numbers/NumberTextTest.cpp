#include "numbers/NumberText.h"
#include "base/DataErrors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace varnoleth;

namespace varnoleth {
void PrintTo(const ExtendedBits &b, std::ostream *os)
{
    *os << std::hex << "{0x" << b.signExponent << ", 0x" << b.significand << "}" << std::dec;
}
} // namespace varnoleth

namespace {

// Every table below runs on each way of computing extended values this build
// has: the `Extended` functions (the FPU where long double is the x87 format,
// otherwise SoftExtended) and the SoftExtended ones, which must agree bit for bit.
struct NumberPath {
    const char *name;
    ExtendedBits (*textToValue)(std::string_view);
    bool (*tryTextToValue)(std::string_view, float &);
    float (*narrowToSingle)(ExtendedBits);
    // The single a text stores: TextToSingle (with its integer shortcut) on
    // the first path, the plain rule on the software one.
    float (*textToSingle)(std::string_view);
};

void PrintTo(const NumberPath &path, std::ostream *os) { *os << path.name; }

std::vector<NumberPath> Paths()
{
    return {
        {"Extended", [](std::string_view t) { return BitsOf(TextToValue(t)); }, TryTextToValue,
         [](ExtendedBits b) { return NarrowToSingle(ExtendedFromBits(b)); }, TextToSingle},
        {"Software", [](std::string_view t) { return soft::TextToValue(t).Bits(); }, soft::TryTextToValue,
         [](ExtendedBits b) { return soft::NarrowToSingle(SoftExtended::FromBits(b)); },
         [](std::string_view t) { return soft::NarrowToSingle(soft::TextToValue(t)); }},
    };
}

ExtendedBits Bits(double exact) { return SoftExtended(exact).Bits(); }
constexpr ExtendedBits PlusZero{0x0000, 0};
constexpr ExtendedBits MinusZero{0x8000, 0};

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

std::uint32_t SingleBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float SingleFromBits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

::testing::AssertionResult SameSingle(float a, float b)
{
    if (SingleBits(a) == SingleBits(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << a << " != " << b;
}

// The grouping character is process-wide; every test leaves it at its default.
class NumberText : public ::testing::TestWithParam<NumberPath> {
protected:
    void TearDown() override { SetDigitGroupingChar(','); }
};

enum class Outcome { Value, Convert, Overflow };

TEST_P(NumberText, TextToValueFollowsTheNumberSyntaxAndValueRule)
{
    struct Case {
        std::string text;
        Outcome outcome;
        ExtendedBits value; // compared bit for bit, sign of zero included
    };
    // The expected bits of the rounded cases were worked out with exact
    // rational arithmetic, one rounding to 64 bits per step of the rule.
    const Case cases[] = {
        {"1.5", Outcome::Value, Bits(1.5)},
        {"+.5", Outcome::Value, Bits(0.5)},
        {"7.", Outcome::Value, Bits(7)},
        {"00012", Outcome::Value, Bits(12)},
        {"1e3", Outcome::Value, Bits(1000)},
        {"1E+3", Outcome::Value, Bits(1000)},
        {"2.5E-2", Outcome::Value, {0x3FF9, 0xCCCCCCCCCCCCCCCDULL}}, // 25 / 1000, rounded once
        {"0.1", Outcome::Value, {0x3FFB, 0xCCCCCCCCCCCCCCCDULL}},
        {"-0", Outcome::Value, MinusZero},
        {"  5", Outcome::Value, Bits(5)},
        {"\t5", Outcome::Value, Bits(5)},
        {"5 ", Outcome::Value, Bits(5)},  // blanks on both ends are removed first
        {"\n5", Outcome::Value, Bits(5)}, // so are line breaks
        {Spaces(254) + "5", Outcome::Value, Bits(5)},
        {Spaces(255) + "5", Outcome::Value, Bits(5)}, // the length counts after stripping
        // 19 digits are exact; the 20th is added in extended precision and rounds.
        {"9999999999999999999", Outcome::Value, {0x403E, 0x8AC7230489E7FFFFULL}},
        {"18446744073709551617", Outcome::Value, {0x403F, 0x8000000000000000ULL}},
        {"65536.000000000000000000001", Outcome::Value, Bits(65536)},
        {"123456789012345678901234567890", Outcome::Value, {0x405F, 0xC77487FB61B9F076ULL}},
        // Powers of ten are exact up to 1e27 and rounded beyond.
        {"1e27", Outcome::Value, {0x4058, 0xCECB8F27F4200F3AULL}},
        {"1e28", Outcome::Value, {0x405C, 0x813F3978F8940984ULL}},
        {"1e-27", Outcome::Value, {0x3FA5, 0x9E74D1B791E07E48ULL}},
        {"1e-28", Outcome::Value, {0x3FA1, 0xFD87B5F28300CA0EULL}},
        {"1e39", Outcome::Value, {0x4080, 0xBC143FA4E250EB32ULL}},
        {"1e-50", Outcome::Value, {0x3F58, 0xEF73D256A5C0F77AULL}},
        {"1e-45", Outcome::Value, {0x3F69, 0xB6B00D69BB55C8D0ULL}},
        // The edges of the extended range: near the largest value, subnormals,
        // and quotients by powers beyond the range, which vanish with their sign.
        {"1e4932", Outcome::Value, {0x7FFE, 0xD72CB2A95C7EF6CDULL}},
        {"1.1897314953572317e4932", Outcome::Value, {0x7FFE, 0xFFFFFFFFFFFFFC11ULL}},
        {"5e-4932", Outcome::Value, {0x0001, 0xBE5B66ECBCE0B7B1ULL}},
        {"1e-4932", Outcome::Value, {0x0000, 0x261247C8F29357F0ULL}},
        {"-3e-4932", Outcome::Value, {0x8000, 0x7236D75AD7BA07D0ULL}},
        {"1e-5000", Outcome::Value, PlusZero},
        {"-1e-5000", Outcome::Value, MinusZero},
        {"-0e-5000", Outcome::Value, MinusZero},
        {"", Outcome::Convert, {}},
        {".", Outcome::Convert, {}},
        {"-", Outcome::Convert, {}},
        {"e5", Outcome::Convert, {}},
        {"1e", Outcome::Convert, {}},
        {"1e+", Outcome::Convert, {}},
        {"1,5", Outcome::Convert, {}},
        {"1 000", Outcome::Convert, {}},
        {"- 1", Outcome::Convert, {}},
        {"1.2.3", Outcome::Convert, {}},
        {"1_000", Outcome::Convert, {}},
        {"0x10", Outcome::Convert, {}},
        {"$10", Outcome::Convert, {}},
        {"inf", Outcome::Convert, {}},
        {"nan", Outcome::Convert, {}},
        {std::string(256, '1'), Outcome::Convert, {}},
        {"1.18973149535723176502e4932", Outcome::Overflow, {}}, // the product rounds beyond the largest
        {"2e4932", Outcome::Overflow, {}},
        {"1e5000", Outcome::Overflow, {}},
        {"0e5000", Outcome::Overflow, {}}, // the power of ten itself leaves the range
        {"1e99999999999999999999", Outcome::Overflow, {}}, // huge exponents answer at once
    };
    const NumberPath &path = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE("text: \"" + c.text.substr(0, 40) + "\"");
        switch (c.outcome) {
        case Outcome::Value: {
            const ExtendedBits v = path.textToValue(c.text);
            EXPECT_EQ(v, c.value);
            // The stored single is the narrowed value, or the overflow error.
            std::optional<float> narrowed;
            try {
                narrowed = path.narrowToSingle(v);
            } catch (const OverflowError &) {
            }
            if (narrowed)
                EXPECT_TRUE(SameSingle(path.textToSingle(c.text), *narrowed));
            else
                EXPECT_THROW(path.textToSingle(c.text), OverflowError);
            break;
        }
        case Outcome::Convert:
            EXPECT_THROW(path.textToValue(c.text), ConvertError);
            EXPECT_THROW(path.textToSingle(c.text), ConvertError);
            break;
        case Outcome::Overflow:
            EXPECT_THROW(path.textToValue(c.text), OverflowError);
            EXPECT_THROW(path.textToSingle(c.text), OverflowError);
            break;
        }
    }
}

TEST_P(NumberText, ErrorsCarryTheSystemsMessages)
{
    const NumberPath &path = GetParam();
    // The message quotes the text whole; what() shows its control characters escaped.
    const std::pair<const char *, const char *> texts[] = {{" ab c\t", " ab c\\x09"}, {"", ""}};
    for (const auto &[text, shown] : texts) {
        try {
            path.textToValue(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.Message(), "\"" + std::string(text) + "\" is an invalid float");
            EXPECT_EQ(e.what(), "\"" + std::string(shown) + "\" is an invalid float");
        }
        try {
            path.textToSingle(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.Message(), "\"" + std::string(text) + "\" is an invalid float");
            EXPECT_EQ(e.what(), "\"" + std::string(shown) + "\" is an invalid float");
        }
    }
    try {
        path.textToSingle("1e39");
        ADD_FAILURE() << "no error";
    } catch (const OverflowError &e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST_P(NumberText, TryTextToValueAllowsBlanksOnlyInFrontAndNeverThrows)
{
    struct Case {
        std::string text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},
        {"+.5", true, 0.5f},
        {"7.", true, 7.0f},
        {"00012", true, 12.0f},
        {"1E+3", true, 1000.0f},
        {"2.5E-2", true, 0.025f},
        {"-0", true, -0.0f},
        {"-0e-5000", true, -0.0f},
        {"  5", true, 5.0f},
        {"\t5", true, 5.0f},
        {"1e-50", true, 0.0f},
        {"-1e-50", true, -0.0f},
        {"1e-45", true, SingleFromBits(1)}, // the smallest subnormal single
        {"7e-46", true, 0.0f},              // below half of it
        {"1.17549435e-38", true, FLT_MIN},
        {Spaces(254) + "5", true, 5.0f},
        {"3.40282347e38", true, FLT_MAX},
        {"3.4028235677973366e38", true, FLT_MAX}, // just below the halfway point to 2^128
        {"5 ", false, 0},
        {"\n5", false, 0},
        {Spaces(255) + "5", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"1,5", false, 0},
        {"inf", false, 0},
        {"3.40282357e38", false, 0}, // just above it
        {"1e39", false, 0},
        {"-1e39", false, 0},
        {"1e5000", false, 0}, // beyond the extended range
    };
    const NumberPath &path = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE("text: \"" + c.text.substr(0, 40) + "\"");
        float value = 123.0f;
        ASSERT_EQ(path.tryTextToValue(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_TRUE(SameSingle(value, c.value));
        }
    }
}

TEST_P(NumberText, DigitGroupingCharacterMakesTextsNoNumber)
{
    const NumberPath &path = GetParam();
    float v = 0;
    SetDigitGroupingChar(' ');
    EXPECT_THROW(path.textToValue(" 5"), ConvertError); // contained anywhere, even in front
    EXPECT_THROW(path.textToSingle(" 5"), ConvertError);
    EXPECT_FALSE(path.tryTextToValue("  5", v));
}

TEST_P(NumberText, GroupingCheckIsOffForTheFullStop)
{
    const NumberPath &path = GetParam();
    float v = 0;
    SetDigitGroupingChar('.');
    EXPECT_TRUE(path.tryTextToValue("0.1", v));
    EXPECT_EQ(v, 0.1f);
    EXPECT_EQ(path.textToValue("2.5"), Bits(2.5));
    EXPECT_EQ(path.textToSingle("2.5"), 2.5f);
}

TEST_P(NumberText, NarrowingRoundsToNearestEvenAndOverflowsFromTheHalfwayPoint)
{
    struct Case {
        ExtendedBits value;
        std::optional<float> single; // none: the overflow error
    };
    constexpr std::uint16_t One = 16383;
    const Case cases[] = {
        {Bits(FLT_MAX), FLT_MAX},
        {{One + 127, 0xFFFFFF7FFFFFFFFFULL}, FLT_MAX}, // just below the halfway point to 2^128
        {{One + 127, 0xFFFFFF8000000000ULL}, std::nullopt},
        {{0x8000 | (One + 127), 0xFFFFFF8000000000ULL}, std::nullopt},
        {{0x7FFF, 0x8000000000000000ULL}, std::nullopt}, // infinity
        {Bits(0.1), 0.1f},
        {Bits(-0.0), -0.0f},
        // Ties between two singles go to the even one.
        {{One, 0x8000008000000000ULL}, 1.0f},                         // 1 + 2^-24
        {{One, 0x8000018000000000ULL}, 1.0f + std::ldexp(1.0f, -22)}, // 1 + 3 * 2^-24
        {{One, 0x8000008000000001ULL}, 1.0f + std::ldexp(1.0f, -23)}, // just above the tie
        // Subnormal singles: the grid is 2^-149; half of it is a tie that goes to zero.
        {{One - 150, 0x8000000000000000ULL}, 0.0f},
        {{0x8000 | (One - 150), 0x8000000000000001ULL}, -SingleFromBits(1)},
        {{One - 149, 0xC000000000000000ULL}, SingleFromBits(2)}, // 1.5 units: tie to even
        {{One - 127, 0xFFFFFF0000000000ULL}, FLT_MIN},           // (2^24 - 1) * 2^-150 rounds up to 2^-126
        {{One - 151, 0xFFFFFFFFFFFFFFFFULL}, 0.0f},              // just below 2^-150
        {{0x0000, 0x0000000000000001ULL}, 0.0f},                 // the smallest extended value
    };
    const NumberPath &path = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.value.signExponent << " " << c.value.significand);
        if (c.single)
            EXPECT_TRUE(SameSingle(path.narrowToSingle(c.value), *c.single));
        else
            EXPECT_THROW(path.narrowToSingle(c.value), OverflowError);
    }
}

TEST_P(NumberText, StoredSinglesRoundTheExtendedValueOnceMore)
{
    struct Case {
        const char *text;
        std::uint32_t single;
    };
    const Case cases[] = {
        // The quotient lies just above a tie between two singles, but its
        // rounding to 64 bits lands on the tie, which then goes to the even single.
        {"9234772587660700083e-22", 0x3A721582},
        {"4046406783163547516e-20", 0x3D25BDA6},
        // The quotient lies just above the midpoint of two 64-bit values: it
        // rounds up, off the tie, and so to the upper single.
        {"5853348250539625042e-27", 0x31C91E99},
        {"435364402306959164e-25", 0x333AFCD3},
        // Plain texts whose correctly rounded double is a midpoint between two
        // singles: exactly (a tie, to even) or with the value to one side.
        {"16777217", 0x4B800000},
        {"16777219", 0x4B800002},
        {"3.80632221698761", 0x40739AC9},
        {"4.39982533454895", 0x408CCB5E},
        {"0.706571489572525", 0x3F34E1DE},
        {"0.927673727273941", 0x3F6D7C06},
        // Quotients by 10^27 that come as near a 64-bit midpoint as any can.
        {"3355332141614529191e-27", 0x316693A1},
        {"6710664283229058382e-27", 0x31E693A1},
        {"8930413224313367611e-27", 0x32196C5F},
    };
    const NumberPath &path = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool negative : {false, true}) {
            const std::string text = (negative ? "-" : "") + std::string(c.text);
            const float expected = SingleFromBits(c.single | (negative ? 0x80000000u : 0u));
            EXPECT_TRUE(SameSingle(path.textToSingle(text), expected));
            float tried = 0;
            EXPECT_TRUE(path.tryTextToValue(text, tried));
            EXPECT_TRUE(SameSingle(tried, expected));
        }
    }
}

TEST_P(NumberText, EveryFiniteTextReadsBack)
{
    // Large values must read back to the very same single; the six-decimal texts
    // must at least be stable, so a saved file saves again unchanged.
    const NumberPath &path = GetParam();
    for (float v : {9223373062144.0f, 1e20f, -1e20f, FLT_MAX, -FLT_MAX, 1e15f, 1e16f, 5e14f}) {
        const std::string text = ValueToText(v);
        EXPECT_EQ(path.textToSingle(text), v) << text;
    }
    for (float v : {0.1f, 8.0000005f, 12.3456785f, 0.0000005f, -7.9999995f, 1234.56789f}) {
        const std::string text = ValueToText(v);
        EXPECT_EQ(ValueToText(path.textToSingle(text)), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, NumberText, ::testing::ValuesIn(Paths()),
                         [](const ::testing::TestParamInfo<NumberPath> &info) { return info.param.name; });

TEST(ValueToText, RoundsToSixDecimalsInTheGeneralForm)
{
    struct Case {
        float value;
        const char *text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.00000025f, "0"},
        {-0.0000004f, "0"}, // rounds to zero: no minus sign
        {0.000001f, "1E-6"},
        {-0.000009f, "-9E-6"},
        {0.00001f, "0.00001"},
        {0.1f, "0.1"},
        {-0.1f, "-0.1"},
        {0.05f, "0.05"},
        {-1.0f, "-1"},
        {0.0078125f, "0.007812"}, // the tie 7812.5 goes to even
        {0.0234375f, "0.023438"}, // the tie 23437.5 goes to even
        {100.05f, "100.050003"},
        {123456.789f, "123456.789062"},
        {16777216.0f, "16777216"},
        {9223372013568.0f, "9223372013568"},
        // Beyond the six-decimal range: 15 significant digits, exponent form from 1E15.
        {9223373062144.0f, "9223373062144"},
        {-9223373062144.0f, "-9223373062144"},
        {1e20f, "1.00000002004088E20"},
        {FLT_MAX, "3.40282346638529E38"},
        {-FLT_MAX, "-3.40282346638529E38"},
        {1e15f, "999999986991104"},
        {1e16f, "1.00000002725642E16"},
        {4503599627370496.0f, "4.5035996273705E15"}, // trailing zeros of the 15 digits dropped
        {123456788103168.0f, "123456788103168"},
        {1125899906842624.0f, "1.12589990684262E15"}, // 2^50: ...624 rounds down
        {36028797018963968.0f, "3.6028797018964E16"}, // 2^55: ...63968 rounds up, the carry drops a zero
        {3.6893488e19f, "3.68934881474191E19"},       // 2^65
        {1.8446744e19f, "1.84467440737096E19"},       // 2^64
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValueToText(c.value), c.text) << "value " << c.value;
}

// Every single within the six-decimal range, drawn from all its bit
// patterns, is written as the exact decimal rounding of the C library gives
// it ("%.6f": exact, ties to even), in the general form: trailing zeros and
// a bare full stop dropped, no minus on a zero, E-6 for a last digit alone.
TEST(ValueToText, SixDecimalTextsAreTheExactRoundingInTheGeneralForm)
{
    std::mt19937 rng(19);
    std::size_t checked = 0, failures = 0;
    for (int i = 0; i < 400000 && failures < 10; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(rng());
        if (i % 2 == 0) // half of them near the rates files hold, |v| < 4
            bits = (bits & 0x807FFFFFu) | ((100 + rng() % 29) << 23);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) > 9223372013568.0f)
            continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(v));
        std::string expected = buffer;
        while (expected.back() == '0')
            expected.pop_back();
        if (expected.back() == '.')
            expected.pop_back();
        if (expected == "-0")
            expected = "0";
        const bool negative = expected[0] == '-';
        const std::string body = expected.substr(negative ? 1 : 0);
        if (body.size() == 8 && body.starts_with("0.00000")) // the sixth decimal alone
            expected = std::string(negative ? "-" : "") + body.substr(7) + "E-6";
        ++checked;
        if (ValueToText(v) != expected) {
            ADD_FAILURE() << std::hexfloat << v << ": " << ValueToText(v) << " instead of " << expected;
            ++failures;
        }
    }
    EXPECT_GT(checked, 200000u);
}

// Every text IsWrittenForm accepts is written back as it is. All of them,
// from -3.999999 to 3.999999, are tried: each must be accepted exactly when
// it is the text a save gives, and its single must be written as that text.
// Texts one step off that form, and random texts of number characters, are
// accepted only where they too are written as they are.
TEST(ValueToText, TextsInTheWrittenFormAreWrittenBackAsTheyAre)
{
    std::size_t accepted = 0, failures = 0;
    for (std::int32_t scaled = -3999999; scaled <= 3999999 && failures < 10; ++scaled) {
        const std::uint32_t magnitude = static_cast<std::uint32_t>(scaled < 0 ? -scaled : scaled);
        std::string text = scaled < 0 ? "-" : "";
        text += std::to_string(magnitude / 1000000);
        std::string decimals = std::to_string(1000000 + magnitude % 1000000).substr(1);
        while (!decimals.empty() && decimals.back() == '0')
            decimals.pop_back();
        if (!decimals.empty())
            text += "." + decimals;
        const bool writtenSo = ValueToText(TextToSingle(text)) == text;
        const bool expected = magnitude == 0 ? scaled == 0 : magnitude >= 10;
        if (IsWrittenForm(text) != expected || (expected && !writtenSo)) {
            ADD_FAILURE() << text << ": accepted " << IsWrittenForm(text) << ", written "
                          << ValueToText(TextToSingle(text));
            ++failures;
        }
        accepted += IsWrittenForm(text);
    }
    EXPECT_EQ(accepted, 7999999u - 2 * 9);

    for (const char *text : {"-0", "0.000001", "-0.000009", "0.50", "1.", ".5", "00.5", "+0.5", " 0.5", "0.5 ",
                             "4", "4.5", "-4", "10", "0.1234567", "1e-3", "0,5", "", "-", "0.5x"})
        EXPECT_FALSE(IsWrittenForm(text)) << text;

    std::mt19937 rng(7);
    const char alphabet[] = "-0123456789.";
    std::size_t randomAccepted = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string text(1 + rng() % 9, ' ');
        for (char &c : text)
            c = alphabet[rng() % (sizeof alphabet - 1)];
        if (!IsWrittenForm(text))
            continue;
        ++randomAccepted;
        float value = 0;
        ASSERT_TRUE(TryTextToValue(text, value)) << text;
        ASSERT_EQ(ValueToText(value), text);
    }
    EXPECT_GT(randomAccepted, 100u);

    SetDigitGroupingChar('-'); // a text holding the grouping character is no number
    EXPECT_FALSE(IsWrittenForm("-0.5"));
    EXPECT_TRUE(IsWrittenForm("0.5"));
    SetDigitGroupingChar(',');
}

TEST(ValueToText, NonFiniteValuesAreInvalidOperations)
{
    EXPECT_THROW(ValueToText(std::numeric_limits<float>::infinity()), InvalidOperationError);
    EXPECT_THROW(ValueToText(std::numeric_limits<float>::quiet_NaN()), InvalidOperationError);
}

} // namespace
