// One table's rates against another copy's, pair by pair, as the compare
// view shows and takes them.

#include "table/RateComparison.h"
#include "table/TableDiff.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

using namespace varnoleth;
using test::Loaded;
using Pair = RateComparison::Pair;

namespace {

// Builds one section of the text format: the section header, a group line, then the body exactly
// as given, so an empty body gives a section that only names its group.
std::string Section(const std::string &name, const std::string &body = "")
{
    return "[RepChangeEffects]\ngroup = " + name + "\n" + body;
}

// Ours: a, b, an unnamed group, c (only ours). Theirs, in another order and
// style: b, d (only theirs), a; a -> b changed, b -> a written alike with
// other bits, one event value of a changed.
const std::string Ours = Section("a", "event = object_destruction, -0.03\nempathy_rate = b, 0.35\n"
                                      "empathy_rate = c, 0.5\n")
                         + Section("b", "empathy_rate = a, 0.1234567\n") + "[RepChangeEffects]\n"
                         + Section("c", "empathy_rate = a, 0.25\n");
// Theirs writes b's rate towards a as 0.123457 where ours has 0.1234567; the tests expect that
// pair to count as the same, and an extra blank before the comma in a's rate towards b.
const std::string Theirs = Section("b", "empathy_rate = a, 0.123457\nempathy_rate = d, 1\n") + Section("d")
                           + Section("a", "event = object_destruction, -0.05\nempathy_rate = b , 0.4\n");

// The pairs of ours the comparison calls changed, by name.
std::set<std::pair<std::string, std::string>> ChangedPairs(const RateComparison &c)
{
    // A set of name pairs, so the result does not depend on group indices or visiting order; two
    // pairs with the same names collapse into one entry.
    std::set<std::pair<std::string, std::string>> pairs;
    const GroupTable &t = c.Ours();
    // Every ordered pair is visited, including self pairs and unnamed groups, because At is
    // expected to answer None for those, which keeps them out of the set.
    for (std::uint32_t g = 0; g < t.GroupCount; ++g) {
        for (std::uint32_t h = 0; h < t.GroupCount; ++h) {
            if (c.At(g, h) == Pair::Changed)
                pairs.emplace(t.Groups[g].Name, t.Groups[h].Name);
        }
    }
    return pairs;
}

// The rates diff lists as changed, by name.
std::set<std::pair<std::string, std::string>> DiffPairs(const GroupTable &a, const GroupTable &b)
{
    // Only rate changes are kept, so event differences in the diff do not spoil the match with
    // ChangedPairs, which reads rates alone.
    std::set<std::pair<std::string, std::string>> pairs;
    for (const ValueChange &change : CompareTables(a, b).changes) {
        if (change.kind == ValueKind::Empathy)
            pairs.emplace(change.group.name, change.target.name);
    }
    return pairs;
}

// Every index from 0 to GroupCount - 1, used to ask for the whole matrix as rows and as columns;
// an empty table gives an empty list.
std::vector<std::uint32_t> All(const GroupTable &t)
{
    std::vector<std::uint32_t> all(t.GroupCount);
    for (std::uint32_t i = 0; i < t.GroupCount; ++i)
        all[i] = i;
    return all;
}

// Compares the bytes rather than using ==, so 0.0 and -0.0 count as different and a value must
// come back exactly.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// Each expected state below is traced from the two texts: a, b, unnamed and c in ours; b, d and a
// in theirs.
TEST(RateComparison, EachPairByNameAsDiffHasIt)
{
    const GroupTable ours = Loaded(Ours);
    // Theirs is passed as a temporary and is later read back through TheirTable().
    const RateComparison c(ours, Loaded(Theirs));
    // a = 0, b = 1, unnamed = 2, c = 3.
    const struct {
        std::uint32_t group, towards;
        Pair expected;
    } cases[] = {
        {0, 1, Pair::Changed},  // 0.35 against 0.4
        {1, 0, Pair::Same},     // written alike
        {0, 3, Pair::OnlyOurs}, // c is not theirs
        {3, 0, Pair::OnlyOurs},
        {3, 1, Pair::OnlyOurs},
        {0, 0, Pair::None}, // towards itself
        {0, 2, Pair::None}, // the unnamed group
        {2, 1, Pair::None},
        {7, 1, Pair::None}, // no such group
    };
    for (const auto &k : cases)
        EXPECT_EQ(c.At(k.group, k.towards), k.expected) << k.group << " -> " << k.towards;
    // Theirs(g, h) is looked up by our indices and names: ours 0 -> 1 is a -> b, which theirs
    // rates 0.4.
    EXPECT_EQ(c.Theirs(0, 1), 0.4f);
    EXPECT_EQ(c.Theirs(1, 0), 0.123457f);
    // Only a -> b differs; b -> a is written alike, and pairs involving c have nothing of theirs
    // to differ from.
    EXPECT_EQ(c.ChangedRates(), 1u);
    // The single event difference is a's object_destruction, -0.03 against -0.05.
    EXPECT_EQ(c.ChangedEvents(), 1u);
    // OnlyOurs gives indices into our table, while OnlyTheirs gives indices into theirs, so the
    // name is read from TheirTable().
    EXPECT_EQ(c.OnlyOurs(), std::vector<std::uint32_t>{3});
    ASSERT_EQ(c.OnlyTheirs().size(), 1u);
    EXPECT_EQ(c.TheirTable().Groups[c.OnlyTheirs()[0]].Name, "d");
    // Cross-checks the comparison against the table diff over the same two tables.
    EXPECT_EQ(ChangedPairs(c), DiffPairs(ours, c.TheirTable()));
}

TEST(RateComparison, NamesBorneTwiceMeetByOccurrence)
{
    // Ours has x at 0 and 1 and r at 2; theirs has r at 0 and x at 1 and 2, so the nth x of one
    // meets the nth x of the other.
    const GroupTable ours = Loaded(Section("x", "empathy_rate = r, 0.5\n") + Section("x") + Section("r"));
    // Theirs' second x rates r differently; its first is the same.
    GroupTable theirs = Loaded(Section("r") + Section("x", "empathy_rate = r, 0.5\n") + Section("x"));
    // Their second x (index 2) towards their r (index 0) becomes 0.75, while our second x has 0
    // towards r, so only 1 -> 2 differs.
    theirs.Groups[2].Empathy[0] = 0.75f;
    const RateComparison c(ours, std::move(theirs));
    EXPECT_EQ(c.At(0, 2), Pair::Same);
    EXPECT_EQ(c.At(1, 2), Pair::Changed);
    EXPECT_EQ(c.ChangedRates(), 1u);
    EXPECT_TRUE(c.OnlyOurs().empty());
    EXPECT_TRUE(c.OnlyTheirs().empty());
}

// Following edits rate by rate gives what comparing anew gives.
TEST(RateComparison, UpdatingTheRatesEditedMatchesComparingAnew)
{
    GroupTable ours = Loaded(Ours);
    RateComparison followed(ours, Loaded(Theirs));
    // A fixed seed keeps the 200 steps the same on every run.
    std::mt19937 rng(5);
    // Both spellings of the written-alike value are included, so steps also move pairs between
    // Same and Changed without a text difference.
    const float values[] = {0.0f, 0.4f, 0.35f, 0.123457f, 0.1234567f, -1.0f};
    for (int step = 0; step < 200; ++step) {
        const auto g = static_cast<std::uint32_t>(rng() % ours.GroupCount);
        const auto h = static_cast<std::uint32_t>(rng() % ours.GroupCount);
        ours.SetEmpathy(g, h, values[rng() % std::size(values)]);
        // Every seventh step changes an event that is not among the pairs given to Update, yet the
        // event counts must still agree with a fresh comparison.
        if (step % 7 == 0)
            ours.Groups[0].ObjectDestruction = step % 2 == 0 ? -0.05f : -0.03f;
        // Only the one edited pair is reported to Update.
        followed.Update({{g, h}});
        // A fresh comparison against the very table the followed one holds is the reference for
        // every count and pair.
        const RateComparison anew(ours, followed.TheirTable());
        ASSERT_EQ(followed.ChangedRates(), anew.ChangedRates()) << step;
        ASSERT_EQ(followed.ChangedEvents(), anew.ChangedEvents()) << step;
        for (std::uint32_t a = 0; a < ours.GroupCount; ++a) {
            for (std::uint32_t b = 0; b < ours.GroupCount; ++b)
                ASSERT_EQ(followed.At(a, b), anew.At(a, b)) << step << ": " << a << " -> " << b;
        }
    }
    // A group added since: all anew.
    ours.AddGroup("d");
    // After a group is added, Update with no pairs is expected to redo everything: d now matches
    // theirs, and d -> b is 0 on both sides.
    followed.Update({});
    EXPECT_TRUE(followed.OnlyTheirs().empty());
    EXPECT_EQ(followed.At(4, 1), Pair::Same); // d -> b: 0 in both
}

TEST(RateComparison, TheirRatesSetJustTheChangedPairsAmongThoseAskedAndSwapBack)
{
    GroupTable ours = Loaded(Section("a", "empathy_rate = b, 0.1\nempathy_rate = c, 0.2\n")
                             + Section("b", "empathy_rate = a, 0.3\nempathy_rate = c, 0.4\n")
                             + Section("c", "empathy_rate = a, 0.5\nempathy_rate = b, 0.6\n") + Section("x"));
    // Theirs lists c, a, b; it changes a -> b, b -> a, b -> c and c -> a, while a -> c and c -> b
    // are equal, and x is only ours.
    GroupTable theirs = Loaded(Section("c", "empathy_rate = a, -0.5\nempathy_rate = b, 0.6\n")
                               + Section("a", "empathy_rate = b, -0.1\nempathy_rate = c, 0.2\n")
                               + Section("b", "empathy_rate = a, -0.3\nempathy_rate = c, -0.4\n"));
    RateComparison c(ours, theirs);
    ASSERT_EQ(c.ChangedRates(), 4u); // a->b, b->a, b->c, c->a
    const GroupTable before = ours;

    struct Case {
        const char *what;
        std::vector<std::uint32_t> rows, cols;
        std::size_t values;
    };
    // Expected counts, traced through the pairs: the pair b -> c is 1; a -> c is the same, so 0;
    // row b holds b -> a and b -> c; column a holds b -> a and c -> a; the grid of a and c holds
    // only c -> a.
    const Case cases[] = {
        {"a pair", {1}, {2}, 1},
        {"a pair that is the same", {0}, {2}, 0},
        {"a row", {1}, {0, 1, 2, 3}, 2},
        {"a column", {0, 1, 2, 3}, {0}, 2},
        {"all", {0, 1, 2, 3}, {0, 1, 2, 3}, 4},
        {"some groups shown", {0, 2}, {0, 2}, 1},
    };
    // Snapshot of every pair's state before any case, used to tell which cells a case may take.
    std::vector<Pair> was;
    for (std::uint32_t g = 0; g < 4; ++g) {
        for (std::uint32_t h = 0; h < 4; ++h)
            was.push_back(c.At(g, h));
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Only pairs inside rows × cols whose state is Changed become values of the patch.
        TablePatch patch = c.TheirRates(k.rows, k.cols);
        EXPECT_EQ(patch.ValueCount(), k.values);
        patch.Swap(ours);
        // The patch's rate places, taken with a limit of 100, tell Update which pairs moved.
        c.Update(*patch.RatePlaces(100));
        EXPECT_EQ(c.ChangedRates(), 4u - k.values);
        for (std::uint32_t g = 0; g < 4; ++g) {
            for (std::uint32_t h = 0; h < 4; ++h) {
                const bool taken = std::count(k.rows.begin(), k.rows.end(), g) != 0
                                   && std::count(k.cols.begin(), k.cols.end(), h) != 0
                                   && was[g * 4 + h] == Pair::Changed;
                // Taken: theirs bit for bit; the rest as it was.
                const float expected = taken ? c.Theirs(g, h) : before.Groups[g].Empathy[h];
                EXPECT_TRUE(SameBits(ours.Groups[g].Empathy[h], expected)) << g << " -> " << h;
                EXPECT_EQ(c.At(g, h), taken ? Pair::Same : was[g * 4 + h]) << g << " -> " << h;
            }
        }
        // A second Swap exchanges the values back, so each case starts from the original table and
        // the four changed rates.
        patch.Swap(ours); // taken back
        c.Update(*patch.RatePlaces(100));
        EXPECT_TRUE(test::SameTable(ours, before));
        EXPECT_EQ(c.ChangedRates(), 4u);
    }
}

TEST(RateComparison, EventValuesThatDifferAreListedAndTakenAsAPatch)
{
    // Ours: a sets object_destruction and random_mission_failure; b sets random_mission_success; c
    // sets object_destruction.
    GroupTable ours = Loaded(Section("a", "event = object_destruction, -0.03\nevent = random_mission_failure, 1\n")
                             + Section("b", "event = random_mission_success, 0.1234567\n") + "[RepChangeEffects]\n"
                             + Section("c", "event = object_destruction, 5\n"));
    // Theirs: a's two values differ, b's is written alike, c is not theirs,
    // d only theirs.
    GroupTable theirs = Loaded(Section("d", "event = object_destruction, 9\n")
                               + Section("b", "event = random_mission_success, 0.123457\n")
                               + Section("a", "event = object_destruction, -0.05\nevent = random_mission_abortion, -2\n"));
    RateComparison c(ours, std::move(theirs));
    using E = RateComparison::EventDifference;
    // Expected in group order, then kind order: a's object_destruction -0.03 against -0.05, its
    // failure 1 against 0, and its abortion 0 against -2.
    const std::vector<E> expected = {{0, ValueKind::ObjectDestruction},
                                     {0, ValueKind::MissionFailure},
                                     {0, ValueKind::MissionAbortion}};
    EXPECT_EQ(c.ChangedEventList(), expected);
    EXPECT_EQ(c.ChangedEvents(), 3u);
    EXPECT_EQ(c.TheirEvent(0, ValueKind::ObjectDestruction), -0.05f);
    EXPECT_EQ(c.TheirEvent(0, ValueKind::MissionFailure), 0.0f);
    // A group theirs lacks reads 0 and lists no difference.
    EXPECT_EQ(c.TheirEvent(3, ValueKind::ObjectDestruction), 0.0f); // c: not theirs

    const GroupTable before = ours;
    // One of them, then the rest and one that does not differ (left out).
    TablePatch one = c.TheirEvents({expected[1]});
    EXPECT_EQ(one.ValueCount(), 1u);
    EXPECT_EQ(one.EventPlaces(), (std::vector<std::pair<std::uint32_t, ValueKind>>{{0, ValueKind::MissionFailure}}));
    // An events-only patch gives an empty list of rate places rather than none.
    EXPECT_FALSE(one.RatePlaces(10)->size());
    one.Swap(ours);
    // No rate moved, so Update gets no pairs; the event count still drops to 2.
    c.Update({});
    EXPECT_EQ(ours.Groups[0].MissionFailure, 0.0f);
    EXPECT_EQ(c.ChangedEvents(), 2u);
    // Failure was already taken and b's success is written alike, so only object_destruction and
    // abortion are set: 2 values.
    TablePatch rest = c.TheirEvents({expected[0], expected[1], expected[2], {1, ValueKind::MissionSuccess}});
    EXPECT_EQ(rest.ValueCount(), 2u);
    rest.Swap(ours);
    c.Update({});
    EXPECT_EQ(c.ChangedEvents(), 0u);
    EXPECT_EQ(ours.Groups[0].ObjectDestruction, -0.05f);
    EXPECT_EQ(ours.Groups[0].MissionAbortion, -2.0f);
    EXPECT_EQ(ours.Groups[1].MissionSuccess, before.Groups[1].MissionSuccess); // ours, as written alike
    // Taken back, bit for bit.
    rest.Swap(ours);
    one.Swap(ours);
    EXPECT_TRUE(test::SameTable(ours, before));
}

// Two real mods: the pairs changed are diff's, and taking all of theirs
// leaves diff no rate to tell.
TEST(RateComparison, RealFilesAgreeWithDiff)
{
    // Name and table pairs, each compared with the next; the test is skipped when fewer than two
    // are found.
    const auto real = test::RealTables();
    if (real.size() < 2)
        GTEST_SKIP() << "no real files beside the checkout";
    for (std::size_t i = 0; i + 1 < real.size(); ++i) {
        GroupTable ours = real[i].second;
        const GroupTable &theirs = real[i + 1].second;
        SCOPED_TRACE(real[i].first + " against " + real[i + 1].first);
        RateComparison c(ours, theirs);
        const auto changed = DiffPairs(ours, theirs);
        EXPECT_EQ(ChangedPairs(c), changed);
        EXPECT_EQ(c.ChangedRates(), changed.size());
        // Takes every changed rate in the matrix.
        TablePatch all = c.TheirRates(All(ours), All(ours));
        all.Swap(ours);
        EXPECT_TRUE(DiffPairs(ours, theirs).empty());
        // Compare recomputes from scratch here, instead of being told the places through Update.
        c.Compare();
        EXPECT_EQ(c.ChangedRates(), 0u);
    }
}
