#include "format/LineReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace varnoleth;

namespace {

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
        const std::string s = RandomText(rng, rng() % 70, "ab;=,,==  \n\r");
        const char *b = s.data();
        const char *e = b + s.size();
        const char *expectedEnd = b;
        while (expectedEnd < e && *expectedEnd != '\n' && *expectedEnd != '\r')
            ++expectedEnd;
        const char *semicolon = nullptr;
        ASSERT_EQ(FindLineEnd(b, e, semicolon), expectedEnd) << s;
        e = expectedEnd;
        LineMarks expected;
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
        bool atStart = rng() % 2 == 0;
        bool expectedAtStart = atStart;
        const char *expected = s.data() + s.size();
        for (const char *p = s.data(); p < s.data() + s.size(); ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (expectedAtStart && (c == '[' || c == 'g' || (c <= 32 && c != '\n' && c != '\r'))) {
                expected = p;
                break;
            }
            expectedAtStart = c == '\n' || c == '\r';
        }
        const char *found = FindHeaderOrGroupLine(s.data(), s.data() + s.size(), atStart);
        ASSERT_EQ(found, expected) << s;
        if (found == s.data() + s.size()) {
            ASSERT_EQ(atStart, expectedAtStart) << s;
        }
    }
}

// The parts of a line from a file are those of the same bytes in memory, also
// where a line or a CR LF straddles the end of a block. A line longer than a
// block is taken apart as it is read and may keep only the first bytes of a
// part: those must be the part's first bytes, and enough to show and compare.
void ExpectSameParts(const LineParts &fromFile, const LineParts &fromMemory, std::size_t line)
{
    SCOPED_TRACE("line " + std::to_string(line));
    auto same = [](std::string_view kept, std::string_view whole) {
        return kept == whole || (kept.size() >= LongLineParts::Shown && whole.starts_with(kept));
    };
    EXPECT_TRUE(same(fromFile.line, fromMemory.line)) << fromFile.line << " | " << fromMemory.line;
    ASSERT_EQ(fromFile.entry, fromMemory.entry);
    if (!fromMemory.entry)
        return;
    EXPECT_EQ(fromFile.comma, fromMemory.comma);
    EXPECT_TRUE(same(fromFile.key, fromMemory.key)) << fromFile.key;
    EXPECT_TRUE(same(fromFile.value, fromMemory.value)) << fromFile.value;
    EXPECT_TRUE(same(fromFile.name, fromMemory.name)) << fromFile.name;
    EXPECT_TRUE(same(fromFile.number, fromMemory.number)) << fromFile.number;
}

TEST(LineReader, FileBlocksGiveTheSamePartsAsMemory)
{
    struct Case {
        std::size_t blockSize, crAt;
    };
    const Case cases[] = {{DefaultBlockSize, DefaultBlockSize - 1}, {DefaultBlockSize, DefaultBlockSize - 2},
                          {DefaultBlockSize, DefaultBlockSize}, {DefaultBlockSize, DefaultBlockSize + 1},
                          {4, 4000}, {5, 4001}, {16, 4002}, {37, 4003}};
    test::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE("block " + std::to_string(c.blockSize) + ", CR LF at " + std::to_string(c.crAt));
        std::string text;
        std::mt19937 rng(static_cast<unsigned>(c.crAt));
        while (text.size() < c.crAt) {
            const char *breaks[] = {"\r\n", "\n", "\r"};
            text += RandomText(rng, rng() % 90, "abcdefg [=,;\t") + breaks[rng() % 3];
        }
        text.resize(c.crAt);
        text += "\r\ngroup = last\r\n[RepChangeEffects]";

        test::WriteBytes(dir.File("t.ini"), text);
        std::string reason;
        fs::File file = fs::OpenForReading(dir.File("t.ini"), reason);
        ASSERT_TRUE(file.IsOpen()) << reason;
        FileBlocks blocks(file);
        FileLines fromFile(blocks, 0, FileLines::ToTheEnd, c.blockSize);
        PartNeeds needs;
        needs.groupValue = true;
        fromFile.SetNeeds(needs);
        MemoryLines fromMemory(text);
        for (int pass = 0; pass < 2; ++pass) {
            LineParts a, b;
            std::size_t count = 0;
            for (;;) {
                const bool more = pass == 0 ? fromFile.Next(a) : fromFile.NextHeaderOrGroup(a);
                ASSERT_EQ(more, pass == 0 ? fromMemory.Next(b) : fromMemory.NextHeaderOrGroup(b));
                if (!more)
                    break;
                ExpectSameParts(a, b, count);
                EXPECT_EQ(fromFile.LineOffset(), fromMemory.LineOffset());
                if (a.entry && a.key == "group") {
                    EXPECT_EQ(a.value, b.value); // group names are kept whole
                }
                ++count;
            }
            EXPECT_GT(count, 10u);
            EXPECT_FALSE(fromFile.Empty());
            EXPECT_EQ(fromFile.EndOffset(), text.size());
            fromFile.Rewind();
            fromMemory.Rewind();
        }
    }
}

// A line much longer than a block costs no more memory than the parts it
// keeps: blanks, comments and the tail of a key or value are never held.
TEST(LineReader, LongLinesKeepOnlyWhatTheReaderNeeds)
{
    const std::string many(5000, 'x'), blanks(5000, ' ');
    struct Case {
        std::string line;
        std::string key, value, name, number; // the parts kept whole; "" for those that may be cut
        bool entry;
    };
    const Case cases[] = {
        {blanks + "[RepChangeEffects]" + blanks + "; " + many, "", "", "", "", false},
        {"group = " + many + blanks + "; " + many, "group", many, "", many, true},
        {blanks + "event" + blanks + "=" + blanks + "object_destruction," + blanks + "0.5" + blanks, "event",
         "", "object_destruction", "0.5", true},
        {"empathy_rate = " + many.substr(0, 99) + ", " + many, "empathy_rate", "", many.substr(0, 99), many, true},
        {"empathy_rate = " + many + ", 1", "empathy_rate", "", "", "", true},
        {many + " = " + many, "", "", "", "", true},
        {blanks + "= x", "", "", "", "", false},
    };
    PartNeeds needs;
    needs.groupValue = true;
    needs.rateName = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        LongLineParts longLine;
        longLine.Start(needs, 0);
        for (std::size_t at = 0; at < c.line.size(); at += 7)
            longLine.Add(c.line.data() + at, c.line.data() + std::min(at + 7, c.line.size()));
        LineParts kept, whole;
        longLine.Finish(kept);
        Parse(c.line, std::find(c.line.data(), c.line.data() + c.line.size(), ';') == c.line.data() + c.line.size()
                          ? nullptr
                          : c.line.data() + c.line.find(';'),
              whole);
        ExpectSameParts(kept, whole, 0);
        ASSERT_EQ(kept.entry, c.entry);
        EXPECT_LE(kept.line.size(), LongLineParts::Shown);
        if (!c.entry)
            continue;
        // What is needed whole is whole; every other part is cut to what a
        // message shows, or a rate's name to one byte more than the longest group name.
        for (auto [part, wanted] : {std::pair<std::string_view, std::string_view>{kept.key, c.key},
                                    {kept.value, c.value}, {kept.name, c.name}, {kept.number, c.number}}) {
            if (!wanted.empty())
                EXPECT_EQ(part, wanted);
            else
                EXPECT_LE(part.size(), needs.rateName);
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
        FileBlocks blocks(file);
        FileLines fromFile(blocks);
        MemoryLines fromMemory(c.text);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::string> a, b;
            LineParts line;
            while (fromFile.Next(line))
                a.emplace_back(line.line);
            while (fromMemory.Next(line))
                b.emplace_back(line.line);
            EXPECT_EQ(a, c.lines);
            EXPECT_EQ(b, c.lines);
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
