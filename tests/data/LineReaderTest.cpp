/*
 * Checks the LineReader scanners against plain byte-by-byte loops over random text, then checks
 * that a file read in blocks gives the same lines as the same bytes in memory. The first two tests
 * each build 20000 strings from small alphabets that repeat the characters the scanners look for,
 * and compare every returned pointer with a reference walk. The third test places a CR LF at each
 * side of the 1 MiB block edge. The fourth covers a byte order mark at the start, later in the
 * text, cut short and doubled. The last two tests run twice each and rewind both sources between
 * passes.
 */
#include "LineReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace varnoleth;

namespace {

// Each character is drawn from the alphabet by rng() modulo its size, so the alphabet must not be
// empty, and a length of zero gives an empty string.
std::string RandomText(std::mt19937 &rng, std::size_t length, std::string_view alphabet)
{
    std::string s(length, ' ');
    for (char &c : s)
        c = alphabet[rng() % alphabet.size()];
    return s;
}

TEST(LineReader, LineEndsAndMarksMatchAByteByByteSearch)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 69, so empty text is covered too.
        const std::string s = RandomText(rng, rng() % 70, "ab;=,,==  \n\r");
        const char *b = s.data();
        const char *e = b + s.size();
        // The reference line ends at the first CR or LF, or at the end of the text when there is
        // neither.
        const char *expectedEnd = b;
        while (expectedEnd < e && *expectedEnd != '\n' && *expectedEnd != '\r')
            ++expectedEnd;
        const char *semicolon = nullptr;
        // FindLineEnd also reports, through its third argument, the first semicolon before the
        // line end, or null when there is none.
        ASSERT_EQ(FindLineEnd(b, e, semicolon), expectedEnd) << s;
        // Only the first line is searched for marks from here on.
        e = expectedEnd;
        LineMarks expected;
        // In the reference, the first ';' stops the search, equals is the first '=' before it, and
        // comma is the first ',' after that '='. For "a,b=c,d;e" that gives '=' at 3, ',' at 5 and
        // ';' at 7; the ',' at 1 counts for nothing because no '=' comes before it.
        for (const char *p = b; p < e; ++p) {
            if (*p == ';') {
                expected.semicolon = p;
                break;
            }
            if (*p == '=' && !expected.equals)
                expected.equals = p;
            else if (*p == ',' && expected.equals && !expected.comma)
                expected.comma = p;
        }
        ASSERT_EQ(semicolon, expected.semicolon) << s;
        // The semicolon that FindLineEnd already found is passed in.
        const LineMarks found = FindLineMarks(b, e, semicolon);
        ASSERT_EQ(found.semicolon, expected.semicolon) << s;
        ASSERT_EQ(found.equals, expected.equals) << s;
        ASSERT_EQ(found.comma, expected.comma) << s;
    }
}

TEST(LineReader, HeaderOrGroupLineStartsMatchAByteByByteSearch)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 20000; ++round) {
        const std::string s = RandomText(rng, rng() % 70, "ag[\r\n \t\x01xe=");
        // Whether the text starts at a line start is chosen at random, as it would be for a chunk
        // that follows earlier text.
        bool atStart = rng() % 2 == 0;
        bool expectedAtStart = atStart;
        const char *expected = s.data() + s.size();
        for (const char *p = s.data(); p < s.data() + s.size(); ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // A match is a '[', a 'g' or a byte of 32 or less other than CR and LF, found at a
            // line start. With atStart false, "x\n g" matches the space at index 2.
            if (expectedAtStart && (c == '[' || c == 'g' || (c <= 32 && c != '\n' && c != '\r'))) {
                expected = p;
                break;
            }
            // The next byte is at a line start exactly when this byte is a CR or an LF.
            expectedAtStart = c == '\n' || c == '\r';
        }
        const char *found = FindHeaderOrGroupLine(s.data(), s.data() + s.size(), atStart);
        ASSERT_EQ(found, expected) << s;
        // When nothing matches, atStart must come back as whether the last byte was a line break,
        // so that a search of the following text carries on correctly.
        if (found == s.data() + s.size()) {
            ASSERT_EQ(atStart, expectedAtStart) << s;
        }
    }
}

// Lines of a file read in blocks are those of the same bytes in memory, also
// where a line or a CR LF straddles the end of a block.
TEST(LineReader, FileBlocksGiveTheSameLinesAsMemory)
{
    constexpr std::size_t block = 1 << 20;
    // The final CR falls at one of four positions around the block edge; at block - 1 the CR ends
    // one block and its LF begins the next.
    for (std::size_t crAt : {block - 1, block - 2, block, block + 1}) {
        std::string text;
        std::mt19937 rng(static_cast<unsigned>(crAt));
        while (text.size() < crAt) {
            const char *breaks[] = {"\r\n", "\n", "\r"};
            text += RandomText(rng, rng() % 40, "abcdefg [=,;") + breaks[rng() % 3];
        }
        // Truncating the text can cut a random line in the middle, so the last line before the CR
        // LF is a fragment of any length.
        text.resize(crAt);
        text += "\r\ngroup = last\r\n[RepChangeEffects]";

        test::TempDir dir;
        test::WriteBytes(dir.File("t.ini"), text);
        std::string reason;
        fs::File file = fs::OpenForReading(dir.File("t.ini"), reason);
        ASSERT_TRUE(file.IsOpen()) << reason;
        FileLines fromFile(file);
        MemoryLines fromMemory(text);
        // Pass 0 compares every line through Next, and pass 1 compares only header or group lines.
        for (int pass = 0; pass < 2; ++pass) {
            std::string_view a, b;
            std::size_t count = 0;
            for (;;) {
                const bool more = pass == 0 ? fromFile.Next(a) : fromFile.NextHeaderOrGroup(a);
                ASSERT_EQ(more, pass == 0 ? fromMemory.Next(b) : fromMemory.NextHeaderOrGroup(b));
                if (!more)
                    break;
                ASSERT_EQ(a, b) << "line " << count;
                ++count;
            }
            EXPECT_GT(count, 10u);
            EXPECT_FALSE(fromFile.Empty());
            fromFile.Rewind();
            fromMemory.Rewind();
        }
    }
}

// A byte order mark is skipped at the very start only, by both line sources and
// after a rewind too; a mark alone is no line at all.
TEST(LineReader, ByteOrderMarkIsSkippedOnlyAtTheStart)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        bool skipped;
    };
    const Case cases[] = {
        {bom + "[RepChangeEffects]\r\ngroup = a", {"[RepChangeEffects]", "group = a"}, true},
        {bom, {}, true},
        {bom + "\n", {""}, true},
        {"a\n" + bom + "b\n", {"a", bom + "b"}, false},
        {"\xEF\xBB", {"\xEF\xBB"}, false},
        {bom + bom + "x", {bom + "x"}, true},
    };
    test::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        test::WriteBytes(dir.File("b.ini"), c.text);
        std::string reason;
        fs::File file = fs::OpenForReading(dir.File("b.ini"), reason);
        ASSERT_TRUE(file.IsOpen()) << reason;
        FileLines fromFile(file);
        MemoryLines fromMemory(c.text);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::string> a, b;
            std::string_view line;
            while (fromFile.Next(line))
                a.emplace_back(line);
            while (fromMemory.Next(line))
                b.emplace_back(line);
            EXPECT_EQ(a, c.lines);
            EXPECT_EQ(b, c.lines);
            // A source is empty exactly when it yields no line, so text holding only the mark
            // counts as empty.
            EXPECT_EQ(fromFile.Empty(), c.lines.empty());
            EXPECT_EQ(fromMemory.Empty(), c.lines.empty());
            EXPECT_EQ(fromFile.SkippedByteOrderMark(), c.skipped);
            EXPECT_EQ(fromMemory.SkippedByteOrderMark(), c.skipped);
            fromFile.Rewind();
            fromMemory.Rewind();
        }
    }
}

} // namespace
