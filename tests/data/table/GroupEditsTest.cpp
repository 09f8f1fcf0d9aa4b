#include "table/GroupEdits.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace varnoleth;
using test::Loaded;
using test::SameTable;

namespace {

// Three groups with distinct values everywhere, an unnamed one among them, as
// a file leaves them (storage exactly as long as needed).
GroupTable Sample()
{
    GroupTable t = Loaded("[RepChangeEffects]\n[RepChangeEffects]\n[RepChangeEffects]\n[RepChangeEffects]\n");
    const char *names[] = {"li_n_grp", "li_p_grp", "", "fc_x_grp"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        t.SetGroupName(i, names[i]);
        t.SetObjectDestruction(i, -0.01f * static_cast<float>(i + 1));
        t.SetMissionSuccess(i, 0.02f * static_cast<float>(i + 1));
        t.SetMissionFailure(i, -0.03f * static_cast<float>(i + 1));
        t.SetMissionAbortion(i, -0.04f * static_cast<float>(i + 1));
        for (std::uint32_t j = 0; j < 4; ++j)
            t.SetEmpathy(i, j, static_cast<float>(10 * i + j) / 100.0f + 0.001f);
    }
    return t;
}

TEST(GroupEdits, AGroupAddedLikeAnotherEqualsTheTableEditedByHand)
{
    const GroupTable before = Sample();
    GroupTable t = before;
    AddGroupLike(t, "li_n2_grp", 0);

    // What a modder would do by hand: add the group, then type every value.
    GroupTable hand = before;
    hand.AddGroup("li_n2_grp");
    const std::uint32_t n = 4;
    hand.SetObjectDestruction(n, -0.01f);
    hand.SetMissionSuccess(n, 0.02f);
    hand.SetMissionFailure(n, -0.03f);
    hand.SetMissionAbortion(n, -0.04f);
    for (std::uint32_t j : {1u, 2u, 3u}) {
        hand.SetEmpathy(n, j, before.GetEmpathy(0, j)); // its rate towards the others
        hand.SetEmpathy(j, n, before.GetEmpathy(j, 0)); // theirs towards it
    }
    EXPECT_TRUE(SameTable(t, hand));

    // The pair between the two and the new group's rate towards itself are 0.
    EXPECT_EQ(t.GetEmpathy(n, 0), 0.0f);
    EXPECT_EQ(t.GetEmpathy(0, n), 0.0f);
    EXPECT_EQ(t.GetEmpathy(n, n), 0.0f);
    // The model is unchanged.
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(t.GetEmpathy(0, j), before.GetEmpathy(0, j));
        EXPECT_EQ(t.GetEmpathy(j, 0), before.GetEmpathy(j, 0));
    }
}

TEST(GroupEdits, AddingLikeTheLastGroupOrWithSpareRoomCopiesAsWell)
{
    GroupTable t = Sample();
    t.AddGroup("spare"); // grows every rate array, leaving spare room behind
    t.SetEmpathy(4, 3, 0.5f);
    t.SetEmpathy(1, 4, -0.5f);
    AddGroupLike(t, "copy", 4);
    EXPECT_EQ(t.GroupCount, 6u);
    EXPECT_EQ(t.GetEmpathy(5, 3), 0.5f);
    EXPECT_EQ(t.GetEmpathy(1, 5), -0.5f);
    EXPECT_EQ(t.GetEmpathy(5, 4), 0.0f);
    EXPECT_EQ(t.GetEmpathy(4, 5), 0.0f);
}

TEST(GroupEdits, UndoneByRemovingTheLastGroupTheTableIsBackBitForBitAndRedoneTheSame)
{
    GroupTable t = Sample();
    t.SetEmpathy(3, 0, -0.0f); // a negative zero must come through as it is
    const GroupTable before = t;
    AddGroupLike(t, "copy", 3);
    const GroupTable done = t;
    t.RemoveLastGroup();
    EXPECT_TRUE(SameTable(t, before));
    AddGroupLike(t, "copy", 3); // redo on the storage the undo left behind
    EXPECT_TRUE(SameTable(t, done));
    EXPECT_TRUE(std::signbit(t.GetEmpathy(4, 0))); // the copy of 3 towards 0
}

TEST(GroupEdits, AModelOutOfRangeAddsAnEmptyGroup)
{
    GroupTable t = Sample();
    AddGroupLike(t, "new", 99);
    GroupTable plain = Sample();
    plain.AddGroup("new");
    EXPECT_TRUE(SameTable(t, plain));
}

TEST(GroupEdits, RenamingKeepsTheGroupsPlaceAndRatesAndRenamingBackRestoresIt)
{
    GroupTable t = Sample();
    const GroupTable before = t;
    EXPECT_EQ(RenameGroup(t, 1, "li_police_grp"), "li_p_grp");
    EXPECT_EQ(t.GetGroupName(1), "li_police_grp");
    for (std::uint32_t j = 0; j < 4; ++j) { // every rate towards it follows it
        EXPECT_EQ(t.GetEmpathy(j, 1), before.GetEmpathy(j, 1));
        EXPECT_EQ(t.GetEmpathy(1, j), before.GetEmpathy(1, j));
    }
    EXPECT_EQ(RenameGroup(t, 1, "li_p_grp"), "li_police_grp");
    EXPECT_TRUE(SameTable(t, before));
    EXPECT_EQ(RenameGroup(t, 4, "x"), "");
    EXPECT_TRUE(SameTable(t, before));
}

} // namespace
