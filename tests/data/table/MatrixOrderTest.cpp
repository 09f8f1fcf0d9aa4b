#include "table/MatrixOrder.h"

#include <gtest/gtest.h>

using namespace varnoleth;

namespace {

GroupTable Sample()
{
    GroupTable t;
    for (const char *name : {"co_be_grp", "li_n_grp", "", "CO_kt_grp", "br_m_grp", "zz"})
        t.AddGroup(name);
    t.SetEmpathy(1, 0, -0.5f);
    t.SetEmpathy(1, 3, 0.75f);
    t.SetEmpathy(1, 4, 0.75f); // a tie keeps file order
    t.SetEmpathy(1, 5, 0.25f);
    return t;
}

TEST(MatrixOrder, FilterKeepsNamedGroupsContainingTheTextWhateverTheCase)
{
    const GroupTable t = Sample();
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(MatrixGroups(t, "", MatrixOrder::File), (V{0, 1, 3, 4, 5}));
    EXPECT_EQ(MatrixGroups(t, "co_", MatrixOrder::File), (V{0, 3}));
    EXPECT_EQ(MatrixGroups(t, "_GRP", MatrixOrder::File), (V{0, 1, 3, 4}));
    EXPECT_EQ(MatrixGroups(t, "zzz", MatrixOrder::File), V{});
    EXPECT_TRUE(NameMatches("abc", ""));
    EXPECT_FALSE(NameMatches("", "a"));
    EXPECT_TRUE(NameMatches("xaAb", "aab"));
}

TEST(MatrixOrder, GroupsKeptBesideTheFilterStandInTheOrderAsked)
{
    // A readable name the filter matches keeps a group whose name does not;
    // an unnamed group is never shown.
    const GroupTable t = Sample();
    using V = std::vector<std::uint32_t>;
    auto labelled = [](std::uint32_t group) { return group == 5 || group == 2 || group == 1; };
    EXPECT_EQ(MatrixGroups(t, "co_", MatrixOrder::File, 0, labelled), (V{0, 1, 3, 5}));
    EXPECT_EQ(MatrixGroups(t, "co_", MatrixOrder::Name, 0, labelled), (V{0, 3, 1, 5}));
}

TEST(MatrixOrder, ByNameAndByOneGroupsRow)
{
    const GroupTable t = Sample();
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(MatrixGroups(t, "", MatrixOrder::Name), (V{4, 0, 3, 1, 5}));
    // li_n_grp first, then its friends to its foes; equal rates in file order.
    EXPECT_EQ(MatrixGroups(t, "", MatrixOrder::ByRow, 1), (V{1, 3, 4, 5, 0}));
    EXPECT_EQ(MatrixGroups(t, "co", MatrixOrder::ByRow, 1), (V{3, 0})); // the pivot may be filtered out
    EXPECT_EQ(MatrixGroups(t, "", MatrixOrder::ByRow, 99), (V{0, 1, 3, 4, 5}));
}

} // namespace
