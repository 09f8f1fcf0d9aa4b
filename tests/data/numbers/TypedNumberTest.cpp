// Numbers as typed into a cell or given on the command line: blanks around
// them, and the sentence that tells why a text is refused.

#include "numbers/NumberText.h"
#include "numbers/TypedNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnoleth;

namespace {

TEST(TypedNumber, BlanksAroundDoNotCount)
{
    EXPECT_EQ(TrimBlanks(" \t0.5\t "), "0.5");
    EXPECT_EQ(TrimBlanks("0.5"), "0.5");
    EXPECT_EQ(TrimBlanks("  "), "");
    EXPECT_EQ(TrimBlanks(""), "");
    EXPECT_EQ(TrimBlanks(" 1 000 "), "1 000"); // blanks inside stay
}

TEST(TypedNumber, ARefusedTextIsToldWhy)
{
    SetDigitGroupingChar(',');
    struct Case {
        std::string text;
        bool mustFit;
        std::string why; // "" : a number
    };
    const std::string generic = " is no number (the decimal separator is the full stop: -0.5, 2.5E-2)";
    const Case cases[] = {
        {"0.5", true, ""},
        {" 0.5", true, ""},
        {"0.5 ", true, ""},
        {"\t-1e-3  ", true, ""},
        {"1,5", true, "\"1,5\" is no number: write 1.5"},
        {" -0,05 ", true, "\"-0,05\" is no number: write -0.05"},
        {"2,5E-2", true, "\"2,5E-2\" is no number: write 2.5E-2"},
        {",5", true, "\",5\" is no number: write .5"},
        {"1,000,000", true, "\"1,000,000\"" + generic},
        {"1.000,5", true, "\"1.000,5\"" + generic},
        {"abc", true, "\"abc\"" + generic},
        {"", true, "\"\"" + generic},
        {"0x10", true, "\"0x10\"" + generic},
        {"1e39", true, "\"1e39\" is beyond the range of a single-precision number"},
        {"1e39", false, ""},
        {"1e5000", false, "\"1e5000\" is beyond any number range"},
        {std::string(300, '1'), true, "a number of 300 characters is too long (at most 255)"},
        {std::string(70, 'x'), true, "\"" + std::string(60, 'x') + "...\"" + generic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WhyNoNumber(c.text, c.mustFit), c.why);
        // What is told agrees with what the cells take.
        float value = 0.0f;
        if (c.mustFit) {
            EXPECT_EQ(c.why.empty(), TryTextToValue(TrimBlanks(c.text), value));
        }
    }
}

} // namespace
