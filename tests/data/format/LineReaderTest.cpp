#include "format/LineReader.h"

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

// A part of a text begins at a line start and ends where the next part
// begins: its lines, with their parts and offsets, are those of the whole
// text, also where CR LF pairs, lone CRs and long lines meet the edge.
TEST(LineReader, PartsOfATextGiveTheLinesOfTheWhole)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const char *breaks[] = {"\r\n", "\n", "\r"};
        while (text.size() < 600)
            text += RandomText(rng, rng() % 90, "abcdefg [=,;\t") + breaks[rng() % 3];
        if (rng() % 2 == 0)
            text.pop_back(); // a last line without a line break
        struct Line {
            std::string line, key, value, name, number; // the last four for an entry only
            std::size_t offset;
            bool operator==(const Line &) const = default;
        };
        auto lines = [&](std::size_t from, std::size_t to) {
            std::vector<Line> got;
            LineReader reader(std::string_view(text).substr(0, to), from);
            LineParts p;
            while (reader.Next(p)) {
                got.push_back({std::string(p.line), "", "", "", "", reader.LineOffset()});
                if (p.entry)
                    got.back() = {std::string(p.line), std::string(p.key), std::string(p.value), std::string(p.name),
                                  std::string(p.number), reader.LineOffset()};
            }
            return got;
        };
        const std::vector<Line> whole = lines(0, text.size());
        // Cut where a line starts, as parts are cut at headers.
        const std::size_t cut = whole[rng() % whole.size()].offset;
        std::vector<Line> joined = lines(0, cut);
        const std::vector<Line> second = lines(cut, text.size());
        joined.insert(joined.end(), second.begin(), second.end());
        ASSERT_EQ(joined, whole) << "cut at " << cut << " of " << text;
    }
}

// A byte order mark is skipped at the very start only; a mark alone is no
// line at all.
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        LineReader reader(c.text);
        std::vector<std::string> got;
        LineParts line;
        while (reader.Next(line))
            got.emplace_back(line.line);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(reader.Empty(), c.lines.empty());
        EXPECT_EQ(reader.SkippedByteOrderMark(), c.skipped);
        // A part that begins later never skips one.
        EXPECT_FALSE(LineReader(c.text, c.text.size()).SkippedByteOrderMark());
    }
}

} // namespace
