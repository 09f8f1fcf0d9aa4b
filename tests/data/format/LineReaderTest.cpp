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

// Over long texts, searched on after each find, every such line start is
// found in turn, also where lines meet the edges of the bytes looked at
// together.
TEST(LineReader, HeaderOrGroupLineStartsAreAllFoundInLongTexts)
{
    std::mt19937 rng(17);
    auto wanted = [](unsigned char c) { return c == '[' || c == 'g' || (c <= 32 && c != '\n' && c != '\r'); };
    for (int round = 0; round < 3000; ++round) {
        // Mostly lines that are passed over, some of them of 63 to 65 bytes.
        std::string s;
        const std::size_t size = rng() % 400;
        while (s.size() < size) {
            const std::size_t length = rng() % 3 == 0 ? 62 + rng() % 4 : rng() % 40;
            s += RandomText(rng, length, rng() % 4 == 0 ? "ag[ \t\x01xe=" : "xe=,;.0123");
            s += rng() % 3 == 0 ? "\r\n" : (rng() % 2 == 0 ? "\n" : "\r");
        }
        std::vector<std::size_t> expected, found;
        bool atStart = true;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (atStart && wanted(static_cast<unsigned char>(s[i])))
                expected.push_back(i);
            atStart = s[i] == '\n' || s[i] == '\r';
        }
        const char *end = s.data() + s.size();
        bool lineStart = true;
        for (const char *p = s.data();;) {
            p = FindHeaderOrGroupLine(p, end, lineStart);
            if (p == end)
                break;
            found.push_back(static_cast<std::size_t>(p - s.data()));
            lineStart = false; // what was found is no line break
            ++p;
        }
        ASSERT_EQ(found, expected) << testing::PrintToString(s);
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

// What a line was taken into, each view as its text and where it starts
// in the line (an empty view's start counts too: whether an '=' begins the
// line is told from where the line starts).
struct TakenLine {
    std::string line, key, value, name, number;
    std::ptrdiff_t at[5] = {};
    bool entry = false, comma = false;
    bool operator==(const TakenLine &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TakenLine &t)
{
    out << "line [" << t.line << "] entry " << t.entry;
    if (t.entry)
        out << " key [" << t.key << "] value [" << t.value << "] name [" << t.name << "] number [" << t.number
            << "] comma " << t.comma;
    out << " at";
    for (std::ptrdiff_t a : t.at)
        out << ' ' << a;
    return out;
}

TakenLine Taken(const LineParts &p, const char *lineStart)
{
    TakenLine t;
    t.line = p.line;
    t.at[0] = p.line.data() - lineStart;
    t.entry = p.entry;
    if (!p.entry)
        return t;
    const std::string_view views[] = {p.key, p.value, p.name, p.number};
    std::string *texts[] = {&t.key, &t.value, &t.name, &t.number};
    for (int i = 0; i < 4; ++i) {
        *texts[i] = views[i];
        t.at[i + 1] = views[i].data() == nullptr ? -1 : views[i].data() - lineStart;
    }
    t.comma = p.comma;
    return t;
}

// The first line of text as the reader hands it out, with where its break ends.
TakenLine FirstLine(std::string_view text)
{
    LineReader reader(text);
    LineParts parts;
    EXPECT_TRUE(reader.Next(parts));
    return Taken(parts, text.data());
}

// A line is taken apart the same wherever it stands: with many bytes after
// it (where the reader looks at sixteen bytes at a time) and at the end of the
// text, whatever its length, its break and its bytes.
TEST(LineReader, ALineIsTakenApartTheSameWithManyOrFewBytesAfterIt)
{
    using namespace std::string_literals;
    struct Case {
        std::string raw;
        std::string line, key, value, name, number; // the last four for an entry only
        bool entry, comma;
    };
    const std::string longName(70, 'n');
    const Case cases[] = {
        {"empathy_rate = fc_grp_1, -0.05", "empathy_rate = fc_grp_1, -0.05", "empathy_rate", "fc_grp_1, -0.05",
         "fc_grp_1", "-0.05", true, true},
        {"group = a", "group = a", "group", "a", "", "a", true, false},
        {"\t key\t=\tvalue , 1 \t", "key\t=\tvalue , 1", "key", "value , 1", "value", "1", true, true},
        {"[RepChangeEffects]", "[RepChangeEffects]", "", "", "", "", false, false},
        {"", "", "", "", "", "", false, false},
        {" \t \x01 ", "", "", "", "", "", false, false},
        {"= 5", "= 5", "", "", "", "", false, false},
        {"  =5", "=5", "", "", "", "", false, false},
        {"no marks here", "no marks here", "", "", "", "", false, false},
        {"key =", "key =", "key", "", "", "", true, false},
        {"key = ,", "key = ,", "key", ",", "", "", true, true},
        {"key = a,", "key = a,", "key", "a,", "a", "", true, true},
        {"key = a, \t", "key = a,", "key", "a,", "a", "", true, true},
        {"key = , 3", "key = , 3", "key", ", 3", "", "3", true, true},
        {"k = a,b,c", "k = a,b,c", "k", "a,b,c", "a", "b,c", true, true},
        {"k = a = b", "k = a = b", "k", "a = b", "", "a = b", true, false},
        {"k , x = a", "k , x = a", "k , x", "a", "", "a", true, false},
        {"; all comment = a, 1", "", "", "", "", "", false, false},
        {"k = a ; , 1", "k = a", "k", "a", "", "a", true, false},
        {"k ; = a, 1", "k", "", "", "", "", false, false},
        {"k = a, 1;", "k = a, 1", "k", "a, 1", "a", "1", true, true},
        {"k\0 = \0a\0, 1\0"s, "k\0 = \0a\0, 1"s, "k", "a\0, 1"s, "a", "1", true, true},
        {"\xA0k\xFF = \x80 ,\xC3\xA9"s, "\xA0k\xFF = \x80 ,\xC3\xA9"s, "\xA0k\xFF", "\x80 ,\xC3\xA9", "\x80",
         "\xC3\xA9", true, true},
        {"empathy_rate = " + longName + ", 0.5", "empathy_rate = " + longName + ", 0.5", "empathy_rate",
         longName + ", 0.5", longName, "0.5", true, true},
        {"k = " + longName, "k = " + longName, "k", longName, "", longName, true, false},
        {longName + " = 1 ; " + longName, longName + " = 1", longName, "1", "", "1", true, false},
    };
    // Breaks right at the edges of the sixteen bytes looked at together.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (std::size_t length : {15, 16, 17, 31, 32, 47, 48, 62, 63, 64, 65}) {
        const std::string name(length - 7, 'x'); // the break at offset length
        all.push_back({"a = " + name + ", 1", "a = " + name + ", 1", "a", name + ", 1", name, "1", true, true});
    }
    for (const Case &c : all) {
        TakenLine expected;
        expected.line = c.line;
        expected.entry = c.entry;
        if (c.entry) {
            expected.key = c.key;
            expected.value = c.value;
            expected.name = c.name;
            expected.number = c.number;
            expected.comma = c.comma;
        }
        for (const char *lineBreak : {"\r\n", "\n", "\r", ""}) {
            SCOPED_TRACE(testing::PrintToString(c.raw) + " with break " + testing::PrintToString(lineBreak));
            const std::string alone = c.raw + lineBreak;
            if (alone.empty())
                continue; // no line at all
            const TakenLine atEnd = FirstLine(alone);
            TakenLine strings = atEnd;
            std::fill(std::begin(strings.at), std::end(strings.at), 0);
            EXPECT_EQ(strings, expected);
            if (*lineBreak == '\0')
                continue;
            const std::string followed = alone + std::string(100, 'z') + "\n";
            EXPECT_EQ(FirstLine(followed), atEnd);
            // And the next line starts after the whole break.
            LineReader reader(followed);
            LineParts parts;
            reader.Next(parts);
            ASSERT_TRUE(reader.Next(parts));
            EXPECT_EQ(parts.line, std::string(100, 'z'));
            EXPECT_EQ(reader.LineOffset(), alone.size());
        }
    }
}

// Random lines over the bytes that matter, with and without room after
// them: the same parts at the same places.
TEST(LineReader, RandomLinesAreTakenApartTheSameWithManyOrFewBytesAfterThem)
{
    using namespace std::string_literals;
    std::mt19937 rng(13);
    const std::string alphabet = "ab;=,  \t\x01\0\x7F\xA0\xFF\r\n"s;
    for (int round = 0; round < 20000; ++round) {
        const std::string line = RandomText(rng, 1 + rng() % 80, alphabet);
        const TakenLine atEnd = FirstLine(line);
        const std::string followed = line + "\n" + std::string(80, 'q');
        ASSERT_EQ(FirstLine(followed), atEnd) << testing::PrintToString(line);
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
