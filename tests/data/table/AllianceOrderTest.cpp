#include "table/AllianceOrder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

using namespace varnoleth;

namespace {

using Order = std::vector<std::uint32_t>;

Order AllOf(const GroupTable &t)
{
    Order all;
    for (std::uint32_t i = 0; i < t.GroupCount; ++i)
        all.push_back(i);
    return all;
}

// Groups in blocs spread over the file (bloc of group i: bloc[i]); a bloc's
// members like each other and share one view of every other bloc, with a
// little noise, as a mod's factions do.
GroupTable Blocs(const std::vector<int> &bloc, int blocs, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> view(-0.7f, 0.3f), noise(-0.03f, 0.03f);
    std::vector<float> between(static_cast<std::size_t>(blocs * blocs));
    for (float &v : between)
        v = view(rng);
    GroupTable t;
    const auto n = static_cast<std::uint32_t>(bloc.size());
    for (std::uint32_t i = 0; i < n; ++i)
        t.AddGroup("g" + std::to_string(i));
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            if (i != j)
                t.SetEmpathy(i, j, (bloc[i] == bloc[j] ? 0.6f : between[bloc[i] * blocs + bloc[j]]) + noise(rng));
        }
    }
    return t;
}

// True when the members of every bloc stand side by side in order.
::testing::AssertionResult BlocsTogether(const Order &order, const std::vector<int> &bloc)
{
    std::map<int, std::pair<std::size_t, std::size_t>> span; // first and last place
    std::map<int, std::size_t> members;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const int b = bloc[order[p]];
        auto [it, added] = span.emplace(b, std::pair{p, p});
        it->second.second = p;
        ++members[b];
    }
    for (const auto &[b, s] : span) {
        if (s.second - s.first + 1 != members[b])
            return ::testing::AssertionFailure() << "bloc " << b << " spreads over places " << s.first << " to "
                                                 << s.second << " with " << members[b] << " members";
    }
    return ::testing::AssertionSuccess();
}

bool IsPermutationOf(Order a, Order b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

TEST(AllianceOrder, BlocsSpreadOverTheFileStandTogether)
{
    std::vector<int> bloc;
    for (int i = 0; i < 30; ++i)
        bloc.push_back((i * 7) % 4); // 0 3 2 1 0 3 …: every bloc everywhere
    const GroupTable t = Blocs(bloc, 4, 1);
    const Order order = AllianceOrder(t, AllOf(t));
    ASSERT_TRUE(IsPermutationOf(order, AllOf(t)));
    EXPECT_TRUE(BlocsTogether(order, bloc));
    EXPECT_EQ(order.front(), 0u); // the bloc of the first group comes first, led by it
}

TEST(AllianceOrder, BlocsStandTogetherAtASizeThatTakesSeveralThreadsAndTheSameOrderOnAny)
{
    // More groups than one thread takes, and not a multiple of any block size.
    std::vector<int> bloc;
    std::mt19937 rng(7);
    for (int i = 0; i < 301; ++i)
        bloc.push_back(static_cast<int>(rng() % 12));
    const GroupTable t = Blocs(bloc, 12, 2);
    const Order one = AllianceOrder(t, AllOf(t), AllianceTuning{1});
    EXPECT_TRUE(BlocsTogether(one, bloc));
    EXPECT_EQ(AllianceOrder(t, AllOf(t), AllianceTuning{2}), one);
    EXPECT_EQ(AllianceOrder(t, AllOf(t), AllianceTuning{5}), one);
    EXPECT_EQ(AllianceOrder(t, AllOf(t)), one);
}

// The same order worked out plainly: distances in double over the features as
// the header tells them, then average linkage joining the closest pair of
// clusters each time (each cluster in the slot of its first group), leaves
// ordered earlier cluster first.
Order PlainAllianceOrder(const GroupTable &t, const Order &groups)
{
    const std::size_t m = groups.size();
    auto rate = [&](std::size_t a, std::size_t k) -> double {
        if (a != k)
            return t.GetEmpathy(groups[a], groups[k]);
        double best = -1e300; // towards itself: its highest rate towards another
        for (std::size_t j = 0; j < m; ++j)
            if (j != a)
                best = std::max(best, static_cast<double>(t.GetEmpathy(groups[a], groups[j])));
        return best;
    };
    std::vector<std::vector<double>> d(m, std::vector<double>(m, 0.0));
    for (std::size_t a = 0; a < m; ++a) {
        for (std::size_t b = 0; b < m; ++b) {
            double sum = 0;
            for (std::size_t k = 0; k < m; ++k) {
                const double row = rate(a, k) - rate(b, k), col = rate(k, a) - rate(k, b);
                sum += row * row + col * col;
            }
            d[a][b] = std::sqrt(sum);
        }
    }
    std::vector<std::vector<std::uint32_t>> members(m);
    std::vector<bool> active(m, true);
    for (std::size_t a = 0; a < m; ++a)
        members[a] = {groups[a]};
    for (std::size_t left = m; left > 1; --left) {
        std::size_t x = 0, y = 0;
        double best = 1e300;
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = a + 1; b < m; ++b)
                if (active[a] && active[b] && d[a][b] < best)
                    best = d[a][b], x = a, y = b;
        const double sx = static_cast<double>(members[x].size()), sy = static_cast<double>(members[y].size());
        for (std::size_t c = 0; c < m; ++c)
            d[x][c] = d[c][x] = (sx * d[x][c] + sy * d[y][c]) / (sx + sy);
        members[x].insert(members[x].end(), members[y].begin(), members[y].end());
        active[y] = false;
    }
    return members[0];
}

TEST(AllianceOrder, EqualsAPlainClusteringOfRandomTables)
{
    for (std::uint32_t n : {7u, 40u, 97u}) {
        GroupTable t;
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> any(-1.0f, 1.0f);
        for (std::uint32_t i = 0; i < n; ++i)
            t.AddGroup("g" + std::to_string(i));
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < n; ++j)
                t.SetEmpathy(i, j, any(rng));
        const Order all = AllOf(t);
        EXPECT_EQ(AllianceOrder(t, all), PlainAllianceOrder(t, all)) << n << " groups";
    }
}

TEST(AllianceOrder, TiesAreSettledInFileOrder)
{
    // Alike groups: every distance is the same, so the file's order stays.
    GroupTable alike;
    for (int i = 0; i < 6; ++i)
        alike.AddGroup("g" + std::to_string(i));
    for (std::uint32_t i = 0; i < 6; ++i)
        for (std::uint32_t j = 0; j < 6; ++j)
            alike.SetEmpathy(i, j, i == j ? 0.0f : 0.2f);
    EXPECT_EQ(AllianceOrder(alike, AllOf(alike)), (Order{0, 1, 2, 3, 4, 5}));

    // Two blocs of members alike: the bloc of the first group first, each bloc
    // in file order. Given in another order, that order settles the ties.
    const std::vector<int> bloc{0, 1, 0, 1, 0, 1};
    GroupTable two;
    for (int i = 0; i < 6; ++i)
        two.AddGroup("g" + std::to_string(i));
    for (std::uint32_t i = 0; i < 6; ++i)
        for (std::uint32_t j = 0; j < 6; ++j)
            if (i != j)
                two.SetEmpathy(i, j, bloc[i] == bloc[j] ? 0.6f : -0.4f);
    EXPECT_EQ(AllianceOrder(two, AllOf(two)), (Order{0, 2, 4, 1, 3, 5}));
    EXPECT_EQ(AllianceOrder(two, Order{5, 4, 3, 2, 1, 0}), (Order{5, 3, 1, 4, 2, 0}));
}

TEST(AllianceOrder, FoesThatSeeTheRestAlikeAreKeptApartFromFriendsThatDo)
{
    // a and b hate each other, c and d are friends; all four see the others
    // (e, f) the same way. Friends pair up, foes do not.
    GroupTable t;
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        t.AddGroup(name);
    for (std::uint32_t i = 0; i < 6; ++i)
        for (std::uint32_t j = 0; j < 6; ++j)
            if (i != j)
                t.SetEmpathy(i, j, 0.1f);
    t.SetEmpathy(0, 1, -0.9f);
    t.SetEmpathy(1, 0, -0.9f);
    t.SetEmpathy(2, 3, 0.5f);
    t.SetEmpathy(3, 2, 0.5f);
    t.SetEmpathy(4, 5, 0.8f);
    t.SetEmpathy(5, 4, 0.8f);
    const Order order = AllianceOrder(t, AllOf(t));
    const auto place = [&order](std::uint32_t g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
    EXPECT_EQ(std::abs(place(2) - place(3)), 1);
    EXPECT_EQ(std::abs(place(4) - place(5)), 1);
    EXPECT_GT(std::abs(place(0) - place(1)), 1);
}

TEST(AllianceOrder, OrdersTheGroupsGivenAndDropsIndexesOutOfRange)
{
    const std::vector<int> bloc{0, 1, 0, 1, 0, 1, 2, 2};
    const GroupTable t = Blocs(bloc, 3, 3);
    const Order some = AllianceOrder(t, Order{1, 3, 5, 99, 0, 2});
    EXPECT_TRUE(IsPermutationOf(some, Order{1, 3, 5, 0, 2}));
    EXPECT_TRUE(BlocsTogether(some, bloc));
    EXPECT_EQ(AllianceOrder(t, Order{4, 1}), (Order{4, 1}));
    EXPECT_EQ(AllianceOrder(t, Order{}), Order{});
    EXPECT_EQ(AllianceOrder(GroupTable(), Order{0, 1, 2}), Order{});
}

TEST(AllianceOrder, BrokenValuesDoNotUpsetTheOrder)
{
    const std::vector<int> bloc{0, 1, 0, 1, 0, 1};
    GroupTable t = Blocs(bloc, 2, 4);
    t.SetEmpathy(0, 1, std::numeric_limits<float>::quiet_NaN());
    t.SetEmpathy(1, 0, std::numeric_limits<float>::infinity());
    t.SetEmpathy(2, 3, 3e38f);
    const Order order = AllianceOrder(t, AllOf(t));
    EXPECT_TRUE(IsPermutationOf(order, AllOf(t)));
}

// The houses of the real files: the lawful groups of each (navy, police,
// others of the same prefix) stand close together however the groups are
// given, where a house's groups spread over the whole list when shuffled.
TEST(AllianceOrder, RealFilesKeepEachHousesGroupsClose)
{
    const auto tables = test::RealTables();
    if (tables.empty())
        GTEST_SKIP() << "no real files at " << VARNOLETH_REAL_FIXTURES;
    for (const auto &[path, table] : tables) {
        SCOPED_TRACE(path);
        Order named;
        for (std::uint32_t i = 0; i < table.GroupCount; ++i)
            if (!table.Groups[i].Name.empty())
                named.push_back(i);
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            Order given = named;
            std::shuffle(given.begin(), given.end(), std::mt19937(seed));
            const Order order = AllianceOrder(table, given);
            ASSERT_TRUE(IsPermutationOf(order, named));
            for (const std::string house : {"li_", "br_", "ku_", "rh_"}) {
                std::vector<std::size_t> places;
                for (std::size_t p = 0; p < order.size(); ++p)
                    if (table.Groups[order[p]].Name.rfind(house, 0) == 0)
                        places.push_back(p);
                ASSERT_GE(places.size(), 2u) << house;
                const std::size_t span = places.back() - places.front() + 1;
                EXPECT_LE(span, 2 * places.size()) << house << " with seed " << seed;
            }
        }
    }
}

} // namespace
