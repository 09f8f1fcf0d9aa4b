#include "base/CodePage.h"

#include <gtest/gtest.h>

using namespace varnoleth;

TEST(CodePage, EveryByteSurvivesTheTripThroughUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(CodePage, KnownCharacters)
{
    EXPECT_EQ(Cp1252ToUtf8("\xC4"), "\xC3\x84");            // Ä
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");        // €
    EXPECT_EQ(Utf8ToCp1252("\xC3\x84gir"), "\xC4gir");
    EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5"), "?");           // 日 has no byte
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80x"), "?x");     // nor has an emoji
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b\xC3"), "a?b?");       // malformed bytes
    EXPECT_EQ(Utf8ToCp1252("\xC0\x80"), "??");              // overlong form
}
