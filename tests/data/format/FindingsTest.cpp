// What the reader tells a listener: each kind of finding on a small file, with
// its line and the line it refers to.

#include "format/EmpathyFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

using namespace varnoleth;

namespace varnoleth {
// Google Test looks up PrintTo in the namespace of the printed type, so this overload must sit in
// varnoleth; with it, a failing comparison of Seen or Place tuples shows each kind by its KindName
// text rather than as a bare number.
void PrintTo(FindingKind kind, std::ostream *os) { *os << KindName(kind); }
} // namespace varnoleth

namespace {

// Keeps every finding in the order the reader reports it. Copying a Recorder, as FindingsOf does
// into keep, copies that vector, so a test can still read the findings after the local recorder is
// gone.
class Recorder : public ReadListener {
public:
    void Noticed(const Finding &finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

// (line, kind, related line)
using Seen = std::tuple<std::uint64_t, FindingKind, std::uint64_t>;

// Reads the text into a fresh table under the name "t.ini" and reduces each finding to its line,
// kind and related line, in the order they were heard. Give keep to get the whole findings as
// well, for tests that check messages, groups or values. A throw from the reader passes through,
// and keep is then left untouched.
std::vector<Seen> FindingsOf(const std::string &text, Recorder *keep = nullptr)
{
    Recorder recorder;
    GroupTable table;
    // EXPECT rather than ASSERT, so a load with another outcome still hands back its findings. The
    // streamed text names the input in the failure.
    EXPECT_EQ(ReadEmpathyText(text, table, "t.ini", &recorder), LoadOutcome::Replaced) << text;
    std::vector<Seen> seen;
    for (const Finding &f : recorder.findings)
        seen.emplace_back(f.line, f.kind, f.relatedLine);
    if (keep != nullptr)
        *keep = recorder;
    return seen;
}

const std::string Bom = "\xEF\xBB\xBF";
const std::string Two = "[RepChangeEffects]\ngroup = a\n[RepChangeEffects]\ngroup = b\n"; // lines 1-4

TEST(Findings, EachKindWithItsLines)
{
    using K = FindingKind;
    struct Case {
        const char *what;
        std::string text;
        std::vector<Seen> expected;
    };
    const Case cases[] = {
        {"byte order mark at the start", Bom + Two, {{1, K::ByteOrderMark, 0}}},
        {"byte order mark later, before a header",
         Two + Bom + "[RepChangeEffects]\n",
         {{5, K::ByteOrderMark, 0}, {5, K::NotAHeader, 0}}},
        {"lines above the first section", "group = x\n; comment\n\n[Other]\n" + Two,
         {{1, K::BeforeFirstSection, 0}, {4, K::BeforeFirstSection, 0}}},
        {"bracketed line that is no header", Two + "[repchangeeffects]\n[Other]\n",
         {{5, K::NotAHeader, 0}, {6, K::NotAHeader, 0}}},
        {"no equals sign, or the equals sign first", Two + "group b\n= 5\n",
         {{5, K::NotAnEntry, 0}, {6, K::NotAnEntry, 0}}},
        {"unknown key, key in other case", Two + "evnt = object_destruction, 1\nEvent = object_destruction, 1\n",
         {{5, K::UnknownKey, 0}, {6, K::UnknownKey, 0}}},
        {"unknown event, event in other case",
         Two + "event = object_destuction, 1\nevent = Object_Destruction, x\n",
         {{5, K::UnknownEvent, 0}, {6, K::UnknownEvent, 0}}},
        {"event and rate without a comma", Two + "event = object_destruction -1\nempathy_rate = a 0.5\n",
         {{5, K::NoComma, 0}, {6, K::NoComma, 0}}},
        {"rate towards a name no group bears", Two + "empathy_rate = c, 0.5\nempathy_rate = , 1\n",
         {{5, K::UnknownGroup, 0}, {6, K::UnknownGroup, 0}}},
        {"rates towards the unnamed group", "[RepChangeEffects]\n" + Two + "empathy_rate = 0.5\nempathy_rate = , 1\n",
         {{1, K::UnnamedSection, 0}, {6, K::NoComma, 0}, {7, K::UnnamedTarget, 0}}},
        {"event, rate and group set again in one section",
         "[RepChangeEffects]\ngroup = a\nevent = object_destruction, 1\nempathy_rate = b, 1\n"
         "event = random_mission_success, 1\nevent = object_destruction, 2\nempathy_rate = b, 2\n"
         "group = a2\nempathy_rate = b, 3\n[RepChangeEffects]\ngroup = b\nevent = object_destruction, 1\n",
         {{6, K::Override, 3}, {7, K::Override, 4}, {8, K::Override, 2}, {9, K::Override, 7}}},
        {"a group rating itself", Two + "empathy_rate = b, 0.5\nempathy_rate = a, 0.5\n", {{5, K::SelfRate, 0}}},
        {"two sections with the same name, the rate towards both",
         Two + "[RepChangeEffects]\ngroup = a\n[RepChangeEffects]\ngroup = c\nempathy_rate = a, 1\n",
         {{5, K::DuplicateName, 1}}},
        // Each name once, at the first section of its spelling: the repeat
        // of "A" is a duplicate of the name, not another pair.
        {"names that differ only in case",
         Two + "[RepChangeEffects]\ngroup = A\n[RepChangeEffects]\ngroup = B_1\n[RepChangeEffects]\ngroup = A\n"
               "[RepChangeEffects]\ngroup = b_1\n",
         {{5, K::CaseDuplicate, 1}, {9, K::DuplicateName, 5}, {11, K::CaseDuplicate, 7}}},
        {"section without a name", "[RepChangeEffects]\nevent = object_destruction, 1\n" + Two,
         {{1, K::UnnamedSection, 0}}},
        {"an empty group line unnames the section", "[RepChangeEffects]\ngroup =\n" + Two,
         {{1, K::UnnamedSection, 0}}},
        {"name with a comma, told at its group line", "[RepChangeEffects]\ngroup = x,y\n" + Two, {{2, K::CommaInName, 0}}},
        {"the group line that gives the name counts",
         "[RepChangeEffects]\ngroup = a,b\nevent = object_destruction, 1\ngroup = x,y\n[RepChangeEffects]\ngroup = b\n",
         {{4, K::Override, 2}, {4, K::CommaInName, 0}}},
        {"names a spreadsheet takes for formulas",
         "[RepChangeEffects]\ngroup = =1+2\n[RepChangeEffects]\ngroup = +1\n[RepChangeEffects]\ngroup = -1+1\n"
         "[RepChangeEffects]\ngroup = @SUM(A1)\n[RepChangeEffects]\ngroup = a=b\n[RepChangeEffects]\ngroup = 'x\n",
         {{2, K::FormulaName, 0}, {4, K::FormulaName, 0}, {6, K::FormulaName, 0}, {8, K::FormulaName, 0}}},
        {"numbers a save writes rounded",
         Two + "event = object_destruction, 0.1234567\nevent = random_mission_success, 0.400000\n"
               "event = random_mission_failure, 1e-7\nempathy_rate = a, -0.0000005\n"
               "event = random_mission_abortion, 9223373062144\n",
         {{5, K::Rounded, 0}, {7, K::Rounded, 0}, {8, K::Rounded, 0}}},
    };
    // SCOPED_TRACE puts the case's description into any failure inside this loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindingsOf(c.text), c.expected);
    }
}

TEST(Findings, MessagesNameTheValuesAndLines)
{
    Recorder r;
    FindingsOf("[RepChangeEffects]\ngroup = a\nevent = object_destruction, 0.1234567\n"
               "event = object_destruction, 1\n[RepChangeEffects]\ngroup = b\nempathy_rate = zz, 1\n"
               "group = c\n",
               &r);
    // ASSERT, so the indexing below never runs past the end.
    ASSERT_EQ(r.findings.size(), 4u);
    EXPECT_EQ(r.findings[0].message, "\"0.1234567\" is more precise than a save keeps: it is saved as 0.123457");
    EXPECT_EQ(r.findings[1].message, "event object_destruction again: overrides line 3");
    EXPECT_EQ(r.findings[1].effect, FindingEffect::Overridden);
    EXPECT_EQ(r.findings[2].message, "empathy_rate towards \"zz\": no group bears that name, the line is ignored "
                                     "(a save drops it)");
    EXPECT_EQ(r.findings[3].message, "second group line: \"c\" overrides the name \"b\" of line 6");

    Recorder twins;
    FindingsOf(Two + "[RepChangeEffects]\ngroup = A\n", &twins);
    ASSERT_EQ(twins.findings.size(), 1u);
    EXPECT_EQ(twins.findings[0].message, "group \"A\" differs only in case from group \"a\" of line 1: rate lines "
                                         "tell the two apart, a person hardly does");
    EXPECT_EQ(KindName(twins.findings[0].kind), "case-duplicate");
    // The group index counts sections from 0: the third section, named "A", is group 2.
    EXPECT_EQ(twins.findings[0].group, 2u);
}

// A number is "rounded" exactly when the six-decimal text a save writes of
// its value reads back to another value; short plain decimals are told so by
// their text alone, every other text by writing and reading its value.
TEST(Findings, RoundedNumbersAreThoseASaveChanges)
{
    // Builds random number texts, one per line, and compares the reader's Rounded findings with
    // the test's own rule: a value whose six-decimal text does not read back to the same value.
    std::mt19937 rng(31);
    const char digits[] = "0123456789";
    std::string text = Two;
    std::vector<std::pair<std::string, bool>> numbers;
    for (int i = 0; i < 20000; ++i) {
        // A quarter of the numbers are negative; an eighth of the rest carry a '+'.
        std::string number = rng() % 4 == 0 ? "-" : rng() % 8 == 0 ? "+" : "";
        const int whole = static_cast<int>(rng() % 4);
        for (int k = 0; k < whole; ++k)
            number += rng() % 3 == 0 ? '0' : digits[rng() % 10];
        // A decimal point always follows when there are no whole digits, otherwise three times in
        // four. A bare "." can still come out; TryTextToValue is expected to refuse it below.
        if (whole == 0 || rng() % 4 != 0) {
            number += '.';
            const int decimals = static_cast<int>(rng() % 9);
            for (int k = 0; k < decimals; ++k)
                number += digits[rng() % 10];
        }
        if (rng() % 16 == 0)
            number += "e" + std::to_string(static_cast<int>(rng() % 9) - 4);
        float value = 0.0f, back = 0.0f;
        if (!TryTextToValue(number, value))
            continue;
        // The expectation counts as a change either a written text that fails to read back or one
        // that reads back to another value.
        numbers.emplace_back(number, !(TryTextToValue(ValueToText(value), back) && back == value));
        text += "event = object_destruction, " + number + "\n";
    }
    Recorder r;
    FindingsOf(text, &r);
    std::vector<std::string> rounded, expected;
    // Every line sets object_destruction again in b's section, so each line after the first also
    // draws an Override finding; only Rounded findings are compared.
    for (const Finding &f : r.findings) {
        if (f.kind == FindingKind::Rounded)
            rounded.push_back(numbers[f.line - 5].first);
    }
    for (const auto &[number, changes] : numbers) {
        if (changes)
            expected.push_back(number);
    }
    EXPECT_EQ(rounded, expected);
    // Both bounds make each outcome occur more than a thousand times, so the comparison exercises
    // the rule both ways.
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_LT(expected.size(), numbers.size() - 1000);
}

// What the program writes reads back without a single finding.
TEST(Findings, WrittenFilesAreClean)
{
    // These values would draw findings if written as they stand: a seventh decimal, a huge value
    // and a rate of a group towards itself. The writer must round, shorten or leave them out.
    GroupTable t;
    for (const char *name : {"li_n_grp", "li_p_grp", "ku_n_grp"})
        t.AddGroup(name);
    t.SetObjectDestruction(0, 0.1234567f);
    t.SetEmpathy(0, 1, -0.0859f);
    t.SetEmpathy(1, 1, 0.5f); // towards itself: not written
    t.SetMissionSuccess(2, 1e20f);
    EXPECT_TRUE(FindingsOf(EmpathyText(t)).empty());

    // Tables read from the real fixture files; the rest of the test is skipped when there are
    // none.
    const auto reals = test::RealTables();
    if (reals.empty())
        GTEST_SKIP() << "no real files at " << VARNOLETH_REAL_FIXTURES;
    for (const auto &[path, real] : reals) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(FindingsOf(EmpathyText(real)).empty());
    }
}

// Each finding tells where in the table it is: the section's group, and the
// event or the rate the line sets, so that a window can show that value.
TEST(Findings, FindingsTellTheGroupAndTheValueOfTheirLine)
{
    using K = FindingKind;
    // NoFindingGroup stands for "no group" in both group and towards; an event of -1 means the
    // line sets no event.
    constexpr std::uint32_t None = NoFindingGroup;
    Recorder r;
    FindingsOf("evnt = x\n" + Two + "event = object_destruction, 1\nevent = object_destruction, 0.1234567\n"
               "empathy_rate = a, 0.5\nempathy_rate = b, 1\nempathy_rate = c, 1\nevnt = 1\n"
               "event = random_mission_abortion 1\n",
               &r);
    // (line, kind, group, event, towards)
    using Place = std::tuple<std::uint64_t, FindingKind, std::uint32_t, int, std::uint32_t>;
    std::vector<Place> places;
    for (const Finding &f : r.findings)
        places.emplace_back(f.line, f.kind, f.group, f.event, f.towards);
    const std::vector<Place> expected = {
        {1, K::BeforeFirstSection, None, -1, None},
        {7, K::Override, 1, 0, None},  // b's object_destruction set again
        {7, K::Rounded, 1, 0, None},   // and more precise than a save keeps
        {9, K::SelfRate, 1, -1, 1},    // b towards itself
        {10, K::UnknownGroup, 1, -1, None},
        {11, K::UnknownKey, 1, -1, None},
        {12, K::NoComma, 1, -1, None},
    };
    EXPECT_EQ(places, expected);
}

// A bad number stops the load; the listener has heard every finding above it.
TEST(Findings, FindingsAboveAFailingLineAreHeard)
{
    Recorder r;
    GroupTable t;
    EXPECT_THROW(ReadEmpathyText(Two + "evnt = 1\nevent = object_destruction, 0,5\nevnt = 2\n", t, "t.ini", &r),
                 ConvertError);
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].line, 5u);
}

} // namespace
