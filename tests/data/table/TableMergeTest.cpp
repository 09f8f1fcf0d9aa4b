// Three tables merged by group name and pair: each kind of change on each
// side, added and deleted groups, copies that only look different, conflicts,
// and a preferred side settling them.

#include "format/EmpathyFile.h"
#include "table/TableDiff.h"
#include "table/TableMerge.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace varnoleth;
using test::Loaded;

namespace {

std::string Section(const std::string &name, const std::string &body = "")
{
    return "[RepChangeEffects]\ngroup = " + name + "\n" + body;
}

// Adds "#k" only when the group's name repeats, so most conflict lines show bare names.
std::string Ref(const GroupRef &g) { return g.name + (g.repeated ? "#" + std::to_string(g.occurrence) : ""); }

// A conflict in one line: "a object_destruction B/O/T", "a>b B/O/T" for a rate
// ("-" where a table has no such value), "a deleted in theirs, changed: <the
// first change> (N)", and " took ours" or " took theirs" when settled.
std::string Line(const MergeConflict &c)
{
    // "-" marks a table that has no such value, for example the side that deleted the group.
    auto text = [](const std::optional<std::string> &v) { return v ? *v : std::string("-"); };
    // A rate prints as "group>target"; an event value prints the group and the event kind's name.
    // Both end with base/ours/theirs.
    std::string value = Ref(c.group) + (c.value == ValueKind::Empathy ? ">" + Ref(c.target) : " " + std::string(Info(c.value).name))
                        + " " + text(c.base) + "/" + text(c.ours) + "/" + text(c.theirs);
    // A deletion conflict names the deleted group and the side that deleted it, then quotes the
    // first changed value and how many values changed, e.g. "(3)".
    std::string line = c.kind == ConflictKind::Value
                           ? value
                           : Ref(c.deleted) + " deleted in " + (c.deletedIn == MergeSide::Ours ? "ours" : "theirs")
                                 + ", changed: " + value + " (" + std::to_string(c.changedValues) + ")";
    // The suffix is added only when a preferred side settled the conflict.
    if (c.settled)
        line += c.took == MergeSide::Ours ? " took ours" : " took theirs";
    return line;
}

std::vector<std::string> Lines(const MergeResult &r)
{
    std::vector<std::string> out;
    for (const MergeConflict &c : r.conflicts)
        out.push_back(Line(c));
    return out;
}

// The base of most cases: three groups, a few values set.
const std::string A = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.35\nempathy_rate = c, 0.1\n");
const std::string B = Section("b", "empathy_rate = a, 0.1\n");
const std::string C = Section("c", "event = random_mission_success, 0.5\n");
// Base: a with an event value and rates towards b and c, b with a rate towards a, c with one event
// value.
const std::string Base = A + B + C;

struct Case {
    const char *what;
    std::string base, ours, theirs;
    MergePrefer prefer;
    // An empty merged text means the test expects no merged table at all.
    std::string merged; // "" when a conflict stays unsettled
    std::vector<std::string> conflicts;
};

TEST(TableMerge, Cases)
{
    // aOd5 and aOd1 change a's object_destruction to -0.05 and -1; they conflict when placed on
    // the two sides.
    const std::string aOd5 = Section("a", "event = object_destruction, -0.05\nempathy_rate = b, 0.35\nempathy_rate = c, 0.1\n");
    const std::string aOd1 = Section("a", "event = object_destruction, -1\nempathy_rate = b, 0.35\nempathy_rate = c, 0.1\n");
    // aBc is what ours' aB4 (a>b 0.4) and theirs' aC2 (a>c 0.2) merge into: both rate changes
    // kept.
    const std::string aBc = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.4\nempathy_rate = c, 0.2\n");
    const std::string aB4 = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.4\nempathy_rate = c, 0.1\n");
    const std::string aB5 = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.5\nempathy_rate = c, 0.1\n");
    const std::string aC2 = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.35\nempathy_rate = c, 0.2\n");
    // b's rate towards a changed from 0.1 to 0.3.
    const std::string bA3 = Section("b", "empathy_rate = a, 0.3\n");
    // Notable expectations: merged groups keep ours' order, and theirs' added groups follow in
    // theirs' order. Groups added on different sides get rate 0 towards each other. A deletion
    // conflict counts every changed value touching the group, e.g. a>b, b>a and b>c give 3. A
    // group kept from theirs goes after ours' groups. Repeated names pair by occurrence, so x#1
    // takes ours' 3 and x#2 takes theirs' 4.
    const Case cases[] = {
        // Values
        {"unchanged on both sides", Base, Base, Base, MergePrefer::None, Base, {}},
        {"an event value changed in ours only", Base, aOd5 + B + C, Base, MergePrefer::None, aOd5 + B + C, {}},
        {"an event value changed in theirs only", Base, Base, aOd5 + B + C, MergePrefer::None, aOd5 + B + C, {}},
        {"a rate changed in ours only", Base, A + bA3 + C, Base, MergePrefer::None, A + bA3 + C, {}},
        {"a rate changed in theirs only", Base, Base, A + bA3 + C, MergePrefer::None, A + bA3 + C, {}},
        {"different values changed on the two sides", Base, aB4 + B + C, aC2 + bA3 + C, MergePrefer::None,
         aBc + bA3 + C,
         {}},
        {"the same change on both sides is taken once", Base, aB4 + B + C, aB4 + B + C, MergePrefer::None, aB4 + B + C, {}},
        {"a reordered, reformatted copy merges as unchanged", Base,
         "; reordered\n" + C + "\n" + Section("b", "empathy_rate=a,0.100000 ; same\n")
             + Section("a", "empathy_rate = c , .1\nevent=object_destruction,-3e-2\nempathy_rate = b, 0.350000\n"),
         A + bA3 + C, MergePrefer::None, C + bA3 + A, {}},
        {"values a save writes alike are unchanged", Base + Section("d", "event = random_mission_failure, 0.123457\n"),
         Base + Section("d", "event = random_mission_failure, 0.1234567\n"),
         Base + Section("d", "event = random_mission_failure, 0.25\n"), MergePrefer::None,
         Base + Section("d", "event = random_mission_failure, 0.25\n"), {}},
        {"unnamed groups and rates towards oneself are left out", Base,
         A + "[RepChangeEffects]\nevent = object_destruction, 5\n" + B + Section("c", "event = random_mission_success, 0.5\nempathy_rate = c, 1\n"),
         Base, MergePrefer::None, Base, {}},

        // Added groups
        {"a group added in ours comes with its values and rates", Base,
         A + B + Section("d", "event = object_destruction, -1\nempathy_rate = a, 0.25\n") + C, Base, MergePrefer::None,
         A + B + Section("d", "event = object_destruction, -1\nempathy_rate = a, 0.25\n") + C, {}},
        {"groups added in theirs follow ours' groups in theirs' order", Base, C + B + A,
         Section("e", "empathy_rate = a, 0.5\n") + A + Section("d") + B + Section("c", "empathy_rate = e, -0.5\nevent = random_mission_success, 0.5\n"),
         MergePrefer::None,
         Section("c", "empathy_rate = e, -0.5\nevent = random_mission_success, 0.5\n") + B + A
             + Section("e", "empathy_rate = a, 0.5\n") + Section("d"),
         {}},
        {"rates between groups added on different sides are 0", Base,
         Base + Section("d", "empathy_rate = a, 0.25\n"),
         Base + Section("e", "empathy_rate = a, 0.75\n"), MergePrefer::None,
         Base + Section("d", "empathy_rate = a, 0.25\nempathy_rate = e, 0\n") + Section("e", "empathy_rate = a, 0.75\nempathy_rate = d, 0\n"),
         {}},
        {"a group added on both sides with the same values is one group", Base,
         Base + Section("d", "empathy_rate = a, 0.25\n"), Section("d", "empathy_rate = a, 0.250000\n") + Base,
         MergePrefer::None, Base + Section("d", "empathy_rate = a, 0.25\n"), {}},
        {"a group added on both sides with other values conflicts where they differ", Base,
         Base + Section("d", "event = object_destruction, -1\nempathy_rate = a, 0.25\n"),
         Base + Section("d", "event = object_destruction, -1\nempathy_rate = a, 0.5\n"), MergePrefer::None, "",
         {"d>a -/0.25/0.5"}},

        // Deleted groups
        {"a group deleted in theirs and unchanged in ours is deleted", Base, Base, A + C, MergePrefer::None, A + C, {}},
        {"a group deleted in ours and unchanged in theirs is deleted", Base, B + C, Base, MergePrefer::None, B + C, {}},
        {"a group deleted on both sides is deleted", Base, A + B, A + B, MergePrefer::None, A + B, {}},
        {"a group deleted in theirs whose rate towards a group ours added changed is deleted", Base,
         A + Section("b", "empathy_rate = a, 0.1\nempathy_rate = d, 0.9\n") + C + Section("d", "empathy_rate = b, 0.9\n"),
         A + C, MergePrefer::None, A + C + Section("d"), {}},
        {"deleted in theirs, its event value changed in ours",
         Base, A + Section("b", "event = random_mission_failure, 2\nempathy_rate = a, 0.1\n") + C, A + C,
         MergePrefer::None, "", {"b deleted in theirs, changed: b random_mission_failure 0/2/- (1)"}},
        {"deleted in ours, a rate towards it changed in theirs", Base, A + C, aB5 + B + C, MergePrefer::None, "",
         {"b deleted in ours, changed: a>b 0.35/-/0.5 (1)"}},
        {"deleted in theirs, changed in ours: the first of its changes, and how many", Base,
         aB5 + Section("b", "empathy_rate = a, 0.2\nempathy_rate = c, 0.3\n") + C, A + C, MergePrefer::None, "",
         {"b deleted in theirs, changed: b>a 0.1/0.2/- (3)"}},

        // Conflicts and preferred sides
        {"different changes of an event value conflict", Base, aOd5 + B + C, aOd1 + B + C, MergePrefer::None, "",
         {"a object_destruction -0.03/-0.05/-1"}},
        {"different changes of a rate conflict", Base, aB4 + B + C, aB5 + bA3 + C,
         MergePrefer::None, "", {"a>b 0.35/0.4/0.5"}},
        {"--prefer ours settles a conflict its way", Base, aB4 + B + C, aB5 + bA3 + C, MergePrefer::Ours,
         aB4 + bA3 + C, {"a>b 0.35/0.4/0.5 took ours"}},
        {"--prefer theirs settles a conflict its way", Base, aB4 + B + C, aB5 + bA3 + C, MergePrefer::Theirs,
         aB5 + bA3 + C, {"a>b 0.35/0.4/0.5 took theirs"}},
        {"--prefer ours keeps a group ours changed and theirs deleted", Base,
         A + Section("b", "empathy_rate = a, 0.2\n") + C, A + C, MergePrefer::Ours,
         A + Section("b", "empathy_rate = a, 0.2\n") + C, {"b deleted in theirs, changed: b>a 0.1/0.2/- (1) took ours"}},
        {"--prefer theirs deletes a group ours changed and theirs deleted", Base,
         A + Section("b", "empathy_rate = a, 0.2\n") + C, A + C, MergePrefer::Theirs, A + C,
         {"b deleted in theirs, changed: b>a 0.1/0.2/- (1) took theirs"}},
        {"--prefer theirs keeps a group theirs changed and ours deleted, after ours' groups", Base, A + C,
         A + Section("b", "empathy_rate = a, 0.2\n") + C, MergePrefer::Theirs,
         A + C + Section("b", "empathy_rate = a, 0.2\n"), {"b deleted in ours, changed: b>a 0.1/-/0.2 (1) took theirs"}},

        // Names borne by several groups meet by occurrence
        {"repeated names meet by occurrence",
         Section("x", "event = object_destruction, 1\n") + Section("x", "event = object_destruction, 2\n"),
         Section("x", "event = object_destruction, 3\n") + Section("x", "event = object_destruction, 2\n"),
         Section("x", "event = object_destruction, 1\n") + Section("x", "event = object_destruction, 4\n"),
         MergePrefer::None,
         Section("x", "event = object_destruction, 3\n") + Section("x", "event = object_destruction, 4\n"), {}},
        {"a conflict names which of the repeated groups it is",
         Section("x") + Section("x"), Section("x") + Section("x", "event = object_destruction, 1\n"),
         Section("x") + Section("x", "event = object_destruction, 2\n"), MergePrefer::None, "",
         {"x#2 object_destruction 0/1/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without a preferred side, the test expects an unsettled conflict to leave no table.
        const MergeResult r = MergeTables(Loaded(c.base), Loaded(c.ours), Loaded(c.theirs), c.prefer);
        EXPECT_EQ(Lines(r), c.conflicts);
        // ASSERT stops this case before dereferencing a table that is absent.
        ASSERT_EQ(r.table.has_value(), !c.merged.empty());
        if (r.table) {
            // Both sides are written by the same writer, so group order and values must match
            // while spacing and number styles of the expected text do not matter.
            EXPECT_EQ(EmpathyText(*r.table), EmpathyText(Loaded(c.merged)));
        }
    }
}

// Copies the single's bits so the test compares exact representations rather than values that a
// float compare could treat as equal.
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The merged value is the single of the side it comes from, not its rounded text.
TEST(TableMerge, KeepsTheSidesExactSingle)
{
    // In base, ours and theirs: object_destruction changes only in ours (0.5 to 0.1234567).
    // mission_success differs in ours only by text that a save writes alike. mission_failure in
    // ours, 0.1000000001, is alike to base's 0.1, and theirs changes it to 0.3000001.
    const GroupTable base = Loaded(Section("a", "event = object_destruction, 0.5\nevent = random_mission_success, 0.123457\n"
                                                "event = random_mission_failure, 0.1\n") + Section("b"));
    const GroupTable ours = Loaded(Section("a", "event = object_destruction, 0.1234567\nevent = random_mission_success, 0.1234567\n"
                                                "event = random_mission_failure, 0.1000000001\n") + Section("b"));
    const GroupTable theirs = Loaded(Section("a", "event = object_destruction, 0.5\nevent = random_mission_success, 0.123457\n"
                                                  "event = random_mission_failure, 0.3000001\n") + Section("b"));
    const MergeResult r = MergeTables(base, ours, theirs);
    ASSERT_TRUE(r.table);
    EXPECT_TRUE(r.conflicts.empty());
    const TGroup &a = r.table->Groups[0];
    EXPECT_EQ(Bits(a.ObjectDestruction), Bits(ours.Groups[0].ObjectDestruction));   // changed in ours
    // Unchanged on both sides, the value comes from ours' exact bits, not base's.
    EXPECT_EQ(Bits(a.MissionSuccess), Bits(ours.Groups[0].MissionSuccess));         // unchanged: ours'
    EXPECT_EQ(Bits(a.MissionFailure), Bits(theirs.Groups[0].MissionFailure));       // changed in theirs
    // Shows the single is theirs' own, not one re-read from a shorter rounded text such as "0.3".
    EXPECT_NE(Bits(a.MissionFailure), Bits(TextToSingle("0.3")));
}

// A group a conflict is about is named once per table it is in; names that
// repeat in any of the three tables are marked so.
TEST(TableMerge, MarksNamesRepeatedInAnyTable)
{
    // y is repeated only in theirs, and the conflict is about x, which is unique in every table,
    // so its group stays unmarked.
    const MergeResult r = MergeTables(Loaded(Section("x") + Section("y")), Loaded(Section("x", "event = object_destruction, 1\n") + Section("y")),
                                      Loaded(Section("x", "event = object_destruction, 2\n") + Section("y") + Section("y")));
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_FALSE(r.conflicts[0].group.repeated);
    // The conflict here is the rate x>y, and y repeats in theirs, so the target is marked even
    // though it is unique in base and ours.
    const MergeResult rate = MergeTables(Loaded(Section("x") + Section("y")), Loaded(Section("x", "empathy_rate = y, 1\n") + Section("y")),
                                         Loaded(Section("x", "empathy_rate = y, 2\n") + Section("y") + Section("y")));
    ASSERT_EQ(rate.conflicts.size(), 1u);
    EXPECT_TRUE(rate.conflicts[0].target.repeated);
    // The target is the first y, the one that pairs with base's and ours' single y.
    EXPECT_EQ(rate.conflicts[0].target.occurrence, 1u);
}

// Real files: two copies edited in different places merge into the base with
// both edits; a copy merged with two unchanged ones is itself.
TEST(TableMerge, RealFilesMergeEditsOfBothSides)
{
    const auto reals = test::RealTables();
    if (reals.empty())
        GTEST_SKIP() << "no real files at " << VARNOLETH_REAL_FIXTURES;
    for (const auto &[path, real] : reals) {
        SCOPED_TRACE(path);
        // Gives the table indexes of named groups in order; three are needed for three distinct
        // edit sites.
        const NamedGroups named(real);
        ASSERT_GE(named.Size(), 3u);
        const std::uint32_t g0 = named.indexes[0], g1 = named.indexes[1], g2 = named.indexes[2];
        // Ours starts from the reloaded text, so every value is the same but the text differs, and
        // then one rate changes.
        GroupTable ours = Loaded(EmpathyText(real)); // the normalized form: other text, same values
        ours.SetEmpathy(g0, g1, 0.875f);
        // Theirs edits a different rate and one event value, so no value is changed on both sides.
        GroupTable theirs = real;
        theirs.SetEmpathy(g2, g0, -0.625f);
        theirs.Groups[g1].ObjectDestruction = -0.375f;

        // Base and theirs unchanged, ours only reformatted: the merge must reproduce real.
        const MergeResult same = MergeTables(real, Loaded(EmpathyText(real)), real);
        ASSERT_TRUE(same.table);
        EXPECT_TRUE(CompareTables(real, *same.table).Same());

        const MergeResult r = MergeTables(real, ours, theirs);
        ASSERT_TRUE(r.table);
        EXPECT_TRUE(r.conflicts.empty());
        // The expected table applies all three edits to real directly, independent of the merge.
        GroupTable expected = real;
        expected.SetEmpathy(g0, g1, 0.875f);
        expected.SetEmpathy(g2, g0, -0.625f);
        expected.Groups[g1].ObjectDestruction = -0.375f;
        EXPECT_TRUE(CompareTables(expected, *r.table).Same());
    }
}

} // namespace
