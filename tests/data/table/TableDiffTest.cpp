// Comparing two tables by group name and pair, as a save writes them.

#include "format/EmpathyFile.h"
#include "numbers/NumberText.h"
#include "table/GroupMatch.h"
#include "table/TableDiff.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

using namespace varnoleth;
using test::Loaded;

namespace {

// One line per difference, in the diff's order: "-name", "+name",
// "name#k kind [target#k] before>after".
std::vector<std::string> Lines(const TableDiff &d)
{
    // Always appends the occurrence, so a group whose name is unique still prints as "x#1", unlike
    // the merge test's Ref, which adds it only for repeated names.
    auto ref = [](const GroupRef &g) { return g.name + "#" + std::to_string(g.occurrence); };
    std::vector<std::string> out;
    for (const GroupRef &g : d.onlyInA)
        out.push_back("-" + ref(g));
    // All groups only in a come before all groups only in b, and both come before the value
    // changes, so expected lists must follow that order.
    for (const GroupRef &g : d.onlyInB)
        out.push_back("+" + ref(g));
    // Only a rate change names a target group; event changes print the event kind's name alone.
    for (const ValueChange &c : d.changes)
        out.push_back(ref(c.group) + " " + std::string(Info(c.kind).name)
                      + (c.kind == ValueKind::Empathy ? " " + ref(c.target) : "") + " " + c.before + ">" + c.after);
    return out;
}

std::vector<std::string> DiffOf(const std::string &a, const std::string &b)
{
    // Both texts go through the same loader, so parsing differences between a and b cannot create
    // a difference.
    return Lines(CompareTables(Loaded(a), Loaded(b)));
}

std::string Section(const std::string &name, const std::string &body = "")
{
    // An empty body gives a named group with no event values or rates set.
    return "[RepChangeEffects]\ngroup = " + name + "\n" + body;
}

// Each case runs through three checks that must agree: the listed differences, Same() on the full
// diff, and SameTables, which both must be true exactly when the expected list is empty.
TEST(TableDiff, Cases)
{
    // The shared fixture: group a with one event value and a rate towards b, and b with a rate
    // back towards a.
    const std::string ab = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.35\n")
                           + Section("b", "empathy_rate = a, 0.1\n");
    struct Case {
        const char *what;
        std::string a, b;
        std::vector<std::string> expected;
    };
    // In the last case, a has x, x, r and b has x, r, x, x: x#1 and x#1 match, x#2 changes 2>3,
    // and x#3 exists only in b; r's rate names x, and the expected lines show it changing towards
    // both x#1 and x#2, while x#3 gives no rate change.
    const Case cases[] = {
        {"the same", ab, ab, {}},
        {"group order, comments, blanks and number styles do not count",
         Section("b", "empathy_rate = a , 0.100000 ; note\n") + "\n"
             + Section("a", "empathy_rate = b, .35\nevent=object_destruction,-3e-2\n"),
         ab,
         {}},
        {"values that a save writes alike are the same",
         ab + Section("c", "event = random_mission_success, 0.1234567\n"),
         ab + Section("c", "event = random_mission_success, 0.123457\n"),
         {}},
        {"unnamed groups and rates towards oneself are left out",
         ab + "[RepChangeEffects]\nevent = object_destruction, 5\n" + Section("c", "empathy_rate = c, 1\n"),
         ab + Section("c"),
         {}},
        {"groups only in one file, in each file's order",
         ab + Section("x") + Section("y"),
         Section("z") + ab,
         {"-x#1", "-y#1", "+z#1"}},
        {"changed event value and rate",
         ab,
         Section("a", "event = object_destruction, -0.05\nempathy_rate = b, 0.35\n") + Section("b", "empathy_rate = a, 0\n"),
         {"a#1 object_destruction -0.03>-0.05", "b#1 empathy a#1 0.1>0"}},
        {"a rate towards a group only in one file is no rate change",
         ab + Section("c", "empathy_rate = a, 1\n"),
         ab,
         {"-c#1"}},
        {"names borne by several groups meet by occurrence",
         Section("x", "event = object_destruction, 1\n") + Section("x", "event = object_destruction, 2\n")
             + Section("r", "empathy_rate = x, 0.5\n"),
         Section("x", "event = object_destruction, 1\n") + Section("r", "empathy_rate = x, 0.25\n")
             + Section("x", "event = object_destruction, 3\n") + Section("x"),
         {"+x#3", "x#2 object_destruction 2>3", "r#1 empathy x#1 0.5>0.25", "r#1 empathy x#2 0.5>0.25"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = DiffOf(c.a, c.b);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(CompareTables(Loaded(c.a), Loaded(c.b)).Same(), c.expected.empty());
        EXPECT_EQ(SameTables(Loaded(c.a), Loaded(c.b)), c.expected.empty()); // stops at the first difference
    }
}

TEST(TableDiff, RepeatedNamesAreMarkedInBothDirections)
{
    // a holds x, y and b holds x, x, so y is only in a and the second x is only in b.
    const TableDiff d = CompareTables(Loaded(Section("x") + Section("y")), Loaded(Section("x") + Section("x")));
    ASSERT_EQ(d.onlyInA.size(), 1u);
    ASSERT_EQ(d.onlyInB.size(), 1u);
    EXPECT_FALSE(d.onlyInA[0].repeated); // y
    // Repeated means the name occurs more than once in its table, so y, which appears once, stays
    // unmarked.
    EXPECT_TRUE(d.onlyInB[0].repeated);  // the second x
    EXPECT_EQ(d.onlyInB[0].occurrence, 2u);
}

// A real file and its normalized form are the same.
TEST(TableDiff, RealFilesAndTheirNormalizedFormsAreTheSame)
{
    // Gives path and table pairs; an empty result skips the test instead of passing it silently.
    const auto reals = test::RealTables();
    if (reals.empty())
        GTEST_SKIP() << "no real files at " << VARNOLETH_REAL_FIXTURES;
    for (const auto &[path, real] : reals) {
        SCOPED_TRACE(path);
        // Writing a real table to text and loading it again must give no difference, so the writer
        // and loader lose nothing the comparison sees.
        EXPECT_TRUE(CompareTables(real, Loaded(EmpathyText(real))).Same());
    }
}

} // namespace

// Whether two values count as the same is whether a save writes them alike,
// near and far apart, small and large.
TEST(TableDiff, WrittenAlikeIsWhetherTheTextsAreTheSame)
{
    // A fixed seed makes any failing pair reproducible.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Scales from tiny to near the largest single, so both fixed-looking and exponent-sized values
    // are tried.
    const double scales[] = {1e-7, 1e-6, 1e-3, 1.0, 1e6, 1e11, 1e13, 1e20, 1e38};
    const double steps[] = {0.0, 1e-7, 5e-7, 1e-6, 1.5e-6, 2e-6, 3e-6, 1e-5, 1e-3};
    for (int i = 0; i < 200000; ++i) {
        const double scale = scales[rng() % std::size(scales)];
        // a is rounded to a single first; b is then derived from that single, not from the double.
        const auto a = static_cast<float>(unit(rng) * scale);
        // A neighbour some millionths away, or some ulps away.
        const float b = rng() % 2 == 0 ? static_cast<float>(a + steps[rng() % std::size(steps)] * (rng() % 2 ? 1 : -1))
                                       : std::nextafter(a, rng() % 2 ? 1e39f : -1e39f);
        // WrittenAlike must match comparing the two written texts in every case, including exact
        // equality (step 0).
        ASSERT_EQ(WrittenAlike(a, b), ValueToText(a) == ValueToText(b)) << a << " and " << b;
    }
}
