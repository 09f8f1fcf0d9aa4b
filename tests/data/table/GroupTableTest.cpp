/*
 * GroupTable keeps GroupCount groups in Groups, each a record with a name, event values and an
 * Empathy row, and grows its storage ahead of the count. Getters answer "" or 0, and setters do
 * nothing, for any index at or past GroupCount, the spare storage included. Clearing a name marks
 * a group deleted without moving any index, and RemoveLastGroup takes back the last AddGroup. Free
 * functions of the same names work on one process-wide table.
 */
#include "table/GroupTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace varnoleth;

namespace {

TEST(GroupTable, EmptyTableAnswersWithDefaultsAndIgnoresSetters)
{
    GroupTable t;
    EXPECT_EQ(t.GetGroupCount(), 0u);
    EXPECT_EQ(t.GetGroupName(0), "");
    EXPECT_EQ(t.GetObjectDestruction(0), 0.0f);
    EXPECT_EQ(t.GetEmpathy(0, 0), 0.0f);
    t.SetEmpathy(0, 0, 1.0f);
    t.SetGroupName(0, "x");
    EXPECT_EQ(t.GetEmpathy(0, 0), 0.0f);
    EXPECT_EQ(t.GetGroupCount(), 0u);
    EXPECT_TRUE(t.Groups.empty());
}

// Traced: one group gives room for 2; the second add fits, yet row 0's rates grow to 4 while the
// new row gets 2, so rows need not share a length; the third add needs room and Groups becomes 6.
TEST(GroupTable, AddGroupGrowsStorageByDoubling)
{
    GroupTable t;
    t.AddGroup("a");
    EXPECT_EQ(t.GroupCount, 1u);
    EXPECT_EQ(t.Groups.size(), 2u);
    EXPECT_EQ(t.Groups[0].Empathy, std::vector<float>{0.0f});

    t.AddGroup("b");
    EXPECT_EQ(t.Groups.size(), 2u);
    EXPECT_EQ(t.Groups[0].Empathy.size(), 4u);
    EXPECT_EQ(t.Groups[1].Empathy.size(), 2u);
    EXPECT_EQ(t.GetEmpathy(0, 1), 0.0f);
    EXPECT_EQ(t.GetEmpathy(1, 0), 0.0f);

    t.AddGroup("c");
    EXPECT_EQ(t.Groups.size(), 6u);
}

TEST(GroupTable, AddGroupAfterALoadSizesFromTheExactTable)
{
    GroupTable t = test::Loaded("[RepChangeEffects]\n[RepChangeEffects]\n[RepChangeEffects]\n");
    ASSERT_EQ(t.Groups.size(), 3u);
    ASSERT_EQ(t.Groups[0].Empathy.size(), 3u);
    t.AddGroup("d");
    // A loaded table is sized exactly, 3 by 3; a fourth group doubles the needed 4 to 8 for Groups
    // and the old rows, while the new row gets 4.
    EXPECT_EQ(t.Groups.size(), 8u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.Groups[i].Empathy.size(), 8u);
    EXPECT_EQ(t.Groups[3].Empathy.size(), 4u);
}

TEST(GroupTable, OutOfRangeIndexesIncludingSpareRoomAreIgnored)
{
    GroupTable t;
    t.AddGroup("a"); // the rate array has spare room at position 1 after the next add
    t.AddGroup("b");
    // Written straight into storage, bypassing the setters: column 2 is past GroupCount 2, so the
    // getter must read 0 and the setter must leave the 7 alone.
    t.Groups[0].Empathy[2] = 7.0f; // spare room, beyond GroupCount
    EXPECT_EQ(t.GetEmpathy(0, 2), 0.0f);
    t.SetEmpathy(0, 2, 5.0f);
    EXPECT_EQ(t.Groups[0].Empathy[2], 7.0f);

    // The largest unsigned index must count as out of range, not wrap to a real group.
    const std::uint32_t minusOne = static_cast<std::uint32_t>(-1);
    t.SetObjectDestruction(minusOne, 1.0f);
    t.SetEmpathy(minusOne, 0, 1.0f);
    EXPECT_EQ(t.GetGroupName(minusOne), "");
    EXPECT_EQ(t.GetObjectDestruction(minusOne), 0.0f);
    EXPECT_EQ(t.GetMissionAbortion(2), 0.0f);
}

TEST(GroupTable, DeletedGroupKeepsItsIndexAndNamesMayRepeat)
{
    GroupTable t;
    t.AddGroup("a");
    t.AddGroup("b");
    t.SetMissionFailure(0, 2.5f);
    // The deleted group keeps its count, index and values; only its name goes.
    t.SetGroupName(0, "");
    EXPECT_EQ(t.GetGroupCount(), 2u);
    EXPECT_EQ(t.GetGroupName(0), "");
    EXPECT_EQ(t.GetMissionFailure(0), 2.5f);

    t.AddGroup("b"); // appended, not put into the freed index; same name allowed
    EXPECT_EQ(t.GetGroupName(2), "b");
    t.SetEmpathy(1, 0, 0.5f);
    t.SetEmpathy(2, 0, -0.5f);
    EXPECT_EQ(t.GetEmpathy(1, 0), 0.5f);
    EXPECT_EQ(t.GetEmpathy(2, 0), -0.5f);
}

TEST(GroupTable, NamedGroupsLeaveOutTheUnnamedAndTheSpareRoom)
{
    GroupTable t;
    EXPECT_TRUE(NamedGroupIndexes(t).empty());
    EXPECT_EQ(NamedGroupCount(t), 0u);
    for (const char *name : {"a", "", "c", "d", "e"})
        t.AddGroup(name);
    t.SetGroupName(3, ""); // deleted
    ASSERT_GT(t.Groups.size(), 5u);
    // A name in a spare row past GroupCount must not be counted as a group.
    t.Groups[5].Name = "spare"; // beyond GroupCount: no group of the table
    EXPECT_EQ(NamedGroupIndexes(t), (std::vector<std::uint32_t>{0, 2, 4}));
    EXPECT_EQ(NamedGroupCount(t), 3u);
}

TEST(GroupTable, RemoveLastGroupTakesBackTheGroupAddedLast)
{
    GroupTable t;
    t.AddGroup("a");
    t.AddGroup("b");
    t.SetObjectDestruction(1, -0.0f);
    t.SetEmpathy(0, 1, 0.1234567f);
    t.SetEmpathy(1, 0, -1.0f);
    const GroupTable before = t;
    t.AddGroup("c"); // the storage grows: two groups had room for two
    t.SetMissionFailure(2, 5.0f);
    t.SetEmpathy(2, 0, 3.0f);
    t.SetEmpathy(0, 2, 4.0f);
    // Removal must also undo the rates written both ways between group 2 and group 0.
    t.RemoveLastGroup();
    EXPECT_EQ(t.GetGroupCount(), 2u);
    EXPECT_TRUE(test::SameTable(t, before));
    EXPECT_EQ(t.GetGroupName(2), "");
    EXPECT_EQ(t.GetEmpathy(0, 2), 0.0f);

    // Added again, the group is a new one: nothing of the removed one is left.
    t.AddGroup("d");
    EXPECT_EQ(t.GetGroupName(2), "d");
    // Zero values show the removed group's values were not left in the storage for a new group to
    // pick up.
    EXPECT_EQ(t.GetMissionFailure(2), 0.0f);
    EXPECT_EQ(t.GetEmpathy(2, 0), 0.0f);
    EXPECT_EQ(t.GetEmpathy(0, 2), 0.0f);

    GroupTable empty;
    // Removing from an empty table changes nothing.
    empty.RemoveLastGroup();
    EXPECT_EQ(empty.GetGroupCount(), 0u);
}

TEST(GroupTable, ProcessWideTableClears)
{
    AddGroup("x");
    SetMissionSuccess(0, 3.0f);
    EXPECT_EQ(GetMissionSuccess(0), 3.0f);
    ClearGroups();
    EXPECT_EQ(GetGroupCount(), 0u);
    // ClearGroups empties the storage as well as the count.
    EXPECT_TRUE(Table().Groups.empty());
}

} // namespace
