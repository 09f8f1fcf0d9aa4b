#include "NumberText.h"
#include "DataErrors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

using namespace varnoleth;

namespace {

enum class Outcome { Value, Near, Convert, Overflow };

struct TextCase {
    std::string text;
    Outcome outcome;
    Extended value; // for Outcome::Value; compared bit for bit, sign of zero included
};

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

bool SameBits(Extended a, Extended b) { return a == b && std::signbit(a) == std::signbit(b); }

bool SameSingle(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The grouping character is process-wide; every test leaves it at its default.
class NumberText : public ::testing::Test {
protected:
    void TearDown() override { SetDigitGroupingChar(','); }
};

TEST_F(NumberText, TextToValueFollowsTheNumberSyntaxAndValueRule)
{
    const TextCase cases[] = {
        {"1.5", Outcome::Value, 1.5L},
        {"+.5", Outcome::Value, 0.5L},
        {"7.", Outcome::Value, 7.0L},
        {"00012", Outcome::Value, 12.0L},
        {"1e3", Outcome::Value, 1000.0L},
        {"1E+3", Outcome::Value, 1000.0L},
        {"2.5E-2", Outcome::Value, 25.0L / 1000.0L}, // one division, rounded once
        {"-0", Outcome::Value, -0.0L},
        {"  5", Outcome::Value, 5.0L},
        {"\t5", Outcome::Value, 5.0L},
        {"5 ", Outcome::Value, 5.0L},  // blanks on both ends are removed first
        {"\n5", Outcome::Value, 5.0L}, // so are line breaks
        {"1e39", Outcome::Near, 1e39L},   // powers beyond 1e27 are rounded: near, maybe not exact
        {"1e-50", Outcome::Near, 1e-50L},
        {Spaces(254) + "5", Outcome::Value, 5.0L},
        {Spaces(255) + "5", Outcome::Value, 5.0L}, // the length counts after stripping
        // 2^64 + 1 has 20 digits: the 20th digit is added in extended precision and rounds.
        {"18446744073709551617", Outcome::Value, 18446744073709551616.0L},
        {"9999999999999999999", Outcome::Value, 9999999999999999999.0L}, // 19 digits: exact
        {"1e4932", Outcome::Near, 1e4932L},
        {"1e-5000", Outcome::Value, 0.0L},  // beyond the range of the power: vanishes
        {"-1e-5000", Outcome::Value, -0.0L},
        {"", Outcome::Convert, 0},
        {".", Outcome::Convert, 0},
        {"-", Outcome::Convert, 0},
        {"e5", Outcome::Convert, 0},
        {"1e", Outcome::Convert, 0},
        {"1e+", Outcome::Convert, 0},
        {"1,5", Outcome::Convert, 0},
        {"1 000", Outcome::Convert, 0},
        {"- 1", Outcome::Convert, 0},
        {"1.2.3", Outcome::Convert, 0},
        {"1_000", Outcome::Convert, 0},
        {"0x10", Outcome::Convert, 0},
        {"$10", Outcome::Convert, 0},
        {"inf", Outcome::Convert, 0},
        {"nan", Outcome::Convert, 0},
        {std::string(256, '1'), Outcome::Convert, 0},
        {"2e4932", Outcome::Overflow, 0},
        {"1e5000", Outcome::Overflow, 0},
        {"0e5000", Outcome::Overflow, 0}, // the power of ten itself leaves the range
        {"1e99999999999999999999", Outcome::Overflow, 0}, // huge exponents answer at once
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE("text: \"" + c.text.substr(0, 40) + "\"");
        switch (c.outcome) {
        case Outcome::Value:
            EXPECT_TRUE(SameBits(TextToValue(c.text), c.value));
            break;
        case Outcome::Near:
            EXPECT_NEAR(static_cast<double>(TextToValue(c.text) / c.value), 1.0, 1e-15);
            break;
        case Outcome::Convert:
            EXPECT_THROW(TextToValue(c.text), ConvertError);
            break;
        case Outcome::Overflow:
            EXPECT_THROW(TextToValue(c.text), OverflowError);
            break;
        }
    }
}

TEST_F(NumberText, ConversionErrorQuotesTheTextAsPassed)
{
    try {
        TextToValue(" ab c\t");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_STREQ(e.what(), "\" ab c\t\" is an invalid float");
    }
    try {
        TextToValue("");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_STREQ(e.what(), "\"\" is an invalid float");
    }
    try {
        TextToValue("1e5000");
        FAIL() << "no error";
    } catch (const OverflowError &e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST_F(NumberText, TryTextToValueAllowsBlanksOnlyInFrontAndNeverThrows)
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
        {"  5", true, 5.0f},
        {"\t5", true, 5.0f},
        {"1e-50", true, 0.0f},
        {Spaces(254) + "5", true, 5.0f},
        {"3.40282347e38", true, FLT_MAX},
        {"5 ", false, 0},
        {"\n5", false, 0},
        {Spaces(255) + "5", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"1,5", false, 0},
        {"inf", false, 0},
        {"1e39", false, 0},   // beyond the single range
        {"-1e39", false, 0},
        {"1e5000", false, 0}, // beyond the extended range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("text: \"" + c.text.substr(0, 40) + "\"");
        float value = 123.0f;
        ASSERT_EQ(TryTextToValue(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_TRUE(SameSingle(value, c.value)) << value;
        }
    }
}

TEST_F(NumberText, DigitGroupingCharacterMakesTextsNoNumber)
{
    float v = 0;
    SetDigitGroupingChar(' ');
    EXPECT_THROW(TextToValue(" 5"), ConvertError); // contained anywhere, even in front
    EXPECT_FALSE(TryTextToValue("  5", v));
}

TEST_F(NumberText, GroupingCheckIsOffForTheFullStop)
{
    float v = 0;
    SetDigitGroupingChar('.');
    EXPECT_TRUE(TryTextToValue("0.1", v));
    EXPECT_EQ(v, 0.1f);
    EXPECT_EQ(TextToValue("2.5"), 2.5L);
}

TEST_F(NumberText, NarrowingRoundsToNearestAndOverflowsFromTheHalfwayPoint)
{
    const Extended maxSingle = FLT_MAX;
    const Extended halfway = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
    EXPECT_EQ(NarrowToSingle(maxSingle), FLT_MAX);
    EXPECT_EQ(NarrowToSingle(std::nextafter(halfway, 0.0L)), FLT_MAX);
    EXPECT_THROW(NarrowToSingle(halfway), OverflowError);
    EXPECT_THROW(NarrowToSingle(-halfway), OverflowError);
    EXPECT_EQ(NarrowToSingle(1e-50L), 0.0f);
    EXPECT_THROW(NarrowToSingle(TextToValue("1e39")), OverflowError);
    EXPECT_EQ(NarrowToSingle(0.1L), 0.1f);
    // A tie between two singles goes to the even one.
    EXPECT_EQ(NarrowToSingle(1.0L + std::ldexp(1.0L, -24)), 1.0f);
    EXPECT_EQ(NarrowToSingle(1.0L + 3 * std::ldexp(1.0L, -24)), 1.0f + std::ldexp(1.0f, -22));
}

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
        {1e15f, "999999986991104"},
        {1e16f, "1.00000002725642E16"},
        {4503599627370496.0f, "4.5035996273705E15"}, // trailing zeros of the 15 digits dropped
        {123456788103168.0f, "123456788103168"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValueToText(c.value), c.text) << "value " << c.value;
}

TEST(ValueToText, EveryFiniteTextReadsBackToTheSameText)
{
    // Large values must read back to the very same single; the six-decimal texts
    // must at least be stable, so a saved file saves again unchanged.
    for (float v : {9223373062144.0f, 1e20f, -1e20f, FLT_MAX, -FLT_MAX, 1e15f, 1e16f, 5e14f}) {
        const std::string text = ValueToText(v);
        EXPECT_EQ(NarrowToSingle(TextToValue(text)), v) << text;
    }
    for (float v : {0.1f, 8.0000005f, 12.3456785f, 0.0000005f, -7.9999995f, 1234.56789f}) {
        const std::string text = ValueToText(v);
        EXPECT_EQ(ValueToText(NarrowToSingle(TextToValue(text))), text);
    }
}

TEST(ValueToText, NonFiniteValuesAreInvalidOperations)
{
    EXPECT_THROW(ValueToText(std::numeric_limits<float>::infinity()), InvalidOperationError);
    EXPECT_THROW(ValueToText(std::numeric_limits<float>::quiet_NaN()), InvalidOperationError);
}

} // namespace
