#include "base/CodePage.h"

#include <gtest/gtest.h>

using namespace varnoleth;

namespace {

std::string EveryByte()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    return all;
}

// Windows-1251 as Windows has it (0x98, which it leaves undefined, stands for
// U+0098), written out by hand: the letters run from А (0xC0) to я (0xFF).
std::array<char32_t, 256> Cp1251()
{
    constexpr char32_t High[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    };
    std::array<char32_t, 256> codePoints{};
    for (unsigned b = 0; b < 256; ++b)
        codePoints[b] = b < 0x80 ? b : b < 0xC0 ? High[b - 0x80] : 0x0410 + (b - 0xC0);
    return codePoints;
}

TEST(CodePage, EveryByteSurvivesTheTripThroughUtf8)
{
    const ByteCodePage cp1251(1251, Cp1251());
    for (const ByteCodePage *page : {&ByteCodePage::Windows1252(), &cp1251}) {
        SCOPED_TRACE(page->Number());
        EXPECT_EQ(page->FromUtf8(page->ToUtf8(EveryByte())), EveryByte());
    }
}

TEST(CodePage, KnownCharacters)
{
    const ByteCodePage &cp1252 = ByteCodePage::Windows1252();
    EXPECT_EQ(cp1252.ToUtf8("\xC4"), "\xC3\x84");            // Ä
    EXPECT_EQ(cp1252.ToUtf8("\x80"), "\xE2\x82\xAC");        // €
    EXPECT_EQ(cp1252.ToUtf8("\x81"), "\xC2\x81");            // undefined: the C1 control
    EXPECT_EQ(cp1252.FromUtf8("\xC3\x84gir"), "\xC4gir");
    EXPECT_EQ(cp1252.FromUtf8("\xE6\x97\xA5"), "?");           // 日 has no byte
    EXPECT_EQ(cp1252.FromUtf8("\xC4\x80"), "?");               // nor has Ā, not even A for it
    EXPECT_EQ(cp1252.FromUtf8("\xF0\x9F\x98\x80x"), "?x");     // nor has an emoji
    EXPECT_EQ(cp1252.FromUtf8("a\xFF" "b\xC3"), "a?b?");       // malformed bytes
    EXPECT_EQ(cp1252.FromUtf8("\xC0\x80"), "??");              // overlong form
    EXPECT_EQ(cp1252.FromUtf8("\xED\xA0\x80"), "???");         // a surrogate is no character

    // The same bytes in another page; a character in one page only.
    const ByteCodePage cp1251(1251, Cp1251());
    const std::string dmitry = "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9"; // Дмитрий
    EXPECT_EQ(cp1251.FromUtf8(dmitry), "\xC4\xEC\xE8\xF2\xF0\xE8\xE9");
    EXPECT_EQ(cp1251.ToUtf8("\xC4\xEC\xE8\xF2\xF0\xE8\xE9"), dmitry);
    EXPECT_EQ(cp1252.ToUtf8("\xC4\xEC\xE8\xF2\xF0\xE8\xE9"), "\xC3\x84\xC3\xAC\xC3\xA8\xC3\xB2\xC3\xB0\xC3\xA8\xC3\xA9");
    EXPECT_EQ(cp1252.FromUtf8(dmitry), "???????");
    EXPECT_EQ(cp1251.FromUtf8("\xC3\x84_\xE2\x82\xAC"), "?_\x88"); // Ä lacks, € is 0x88 there
    EXPECT_EQ(cp1251.CodePointOf(0x98), char32_t{0x98});
}

#ifndef _WIN32
// Linux and other POSIX systems have no 8-bit code page of their own: names
// are Windows-1252 whatever the locale says, and each character is one byte.
TEST(CodePage, TheTableIsWindows1252WhereTheSystemHasNoCodePage)
{
    EXPECT_EQ(SystemCodePages().system, 1252u);
    EXPECT_EQ(SystemCodePages().table, 1252u);
    EXPECT_EQ(&ByteCodePage::OfTable(), &ByteCodePage::Windows1252());
    EXPECT_EQ(TableTextToUtf8("\xC4"), "\xC3\x84");
    EXPECT_EQ(Utf8ToTableText("\xD0\x94"), "?"); // Д
    EXPECT_EQ(SystemBytesOf(U'\u65E5'), 1u);
}
#endif

// The command line's arguments on Windows: UTF-16, pairs of surrogates included.
TEST(CodePage, WideTextBecomesUtf8)
{
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(WideToUtf8(L"C:\\\u0414\u043C\\\u6A21 x.ini"), "C:\\\xD0\x94\xD0\xBC\\\xE6\xA8\xA1 x.ini");
    const wchar_t pair[] = {0xD83D, 0xDE00, L'!', 0};  // 😀 as UTF-16 has it
    EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x98\x80!");
    const wchar_t alone[] = {L'a', 0xD83D, L'b', 0xDE00, 0}; // halves without their pair
    EXPECT_EQ(WideToUtf8(alone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(CodePage, Utf8IsCheckedWhole)
{
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("plain \xD0\x94 \xE6\x97\xA5 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsUtf8("\xC4"));           // a byte of an 8-bit page
    EXPECT_FALSE(IsUtf8("\xE6\x97"));       // cut off
    EXPECT_FALSE(IsUtf8("\xC0\xAF"));       // overlong
    EXPECT_FALSE(IsUtf8("\xED\xB0\x80"));   // a surrogate
    EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80")); // beyond Unicode
}

} // namespace
