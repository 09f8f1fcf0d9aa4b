#include "table/GroupEdits.h"

#include "table/TableMerge.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace varnoleth;
using test::Loaded;
using test::SameTable;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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

// A group only the other copy has, taken into ours, is what a merge of the
// two over ours would add: its values, its rates towards the groups both
// have and theirs towards it, 0 with the groups only ours has.
TEST(GroupEdits, AGroupTakenFromAnotherCopyIsWhatTheMergeAdds)
{
    const GroupTable ours = Loaded("[RepChangeEffects]\ngroup = a\nempathy_rate = b, 0.25\nempathy_rate = mine, 0.5\n"
                                   "[RepChangeEffects]\ngroup = b\nempathy_rate = a, -0.5\n"
                                   "[RepChangeEffects]\n" // unnamed
                                   "[RepChangeEffects]\ngroup = mine\nempathy_rate = a, 0.75\n");
    // Theirs: b and a in another order, new_grp with values and rates both
    // ways (one towards a name ours lacks), and a rate that differs (a -> b),
    // which taking the group leaves alone.
    const GroupTable theirs = Loaded(
        "[RepChangeEffects]\ngroup = b\nempathy_rate = a, -0.5\nempathy_rate = new_grp, -0.0\n"
        "[RepChangeEffects]\ngroup = other\nempathy_rate = new_grp, 0.9\n"
        "[RepChangeEffects]\ngroup = new_grp\nevent = object_destruction, -0.03\n"
        "event = random_mission_abortion, 0.1234567\nempathy_rate = a, 0.3\nempathy_rate = b, -1\n"
        "empathy_rate = other, 0.7\n"
        "[RepChangeEffects]\ngroup = a\nempathy_rate = b, 0.4\nempathy_rate = new_grp, 2\n");
    const std::uint32_t theirNew = 2;
    // ours' groups in theirs: a = 3, b = 0, the unnamed one and mine none.
    const std::vector<std::uint32_t> inTheirs = {3, 0, NoMatch, NoMatch};

    GroupTable t = ours;
    t.AddGroup(std::string());
    TakeGroupFrom(t, 4, theirs, theirNew, inTheirs);

    // The merge of ours and theirs over ours, as far as new_grp goes (it
    // drops mine, which theirs lacks, and is checked apart).
    const MergeResult merged = MergeTables(ours, ours, theirs, MergePrefer::Ours);
    ASSERT_TRUE(merged.table.has_value());
    const GroupTable &m = *merged.table;
    auto inMerged = [&m](const std::string &name) {
        for (std::uint32_t i = 0; i < m.GroupCount; ++i) {
            if (m.Groups[i].Name == name)
                return i;
        }
        ADD_FAILURE() << name << " not merged";
        return 0u;
    };
    const std::uint32_t added = inMerged("new_grp");
    EXPECT_EQ(t.GetGroupName(4), "new_grp");
    for (std::size_t e = 0; e < EventKindCount; ++e)
        EXPECT_TRUE(SameBits(EventOf(t.Groups[4], ValueKinds[e].kind), EventOf(m.Groups[added], ValueKinds[e].kind)));
    for (const char *name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::uint32_t ourIndex = std::string(name) == "a" ? 0 : 1;
        EXPECT_TRUE(SameBits(t.GetEmpathy(4, ourIndex), m.GetEmpathy(added, inMerged(name))));
        EXPECT_TRUE(SameBits(t.GetEmpathy(ourIndex, 4), m.GetEmpathy(inMerged(name), added)));
    }
    EXPECT_EQ(t.GetEmpathy(4, 0), 0.3f);
    EXPECT_EQ(t.GetEmpathy(0, 4), 2.0f);
    EXPECT_TRUE(std::signbit(t.GetEmpathy(1, 4))); // -0 comes as it is
    EXPECT_EQ(t.GetEmpathy(4, 3), 0.0f);           // mine: not in theirs
    EXPECT_EQ(t.GetEmpathy(3, 4), 0.0f);
    EXPECT_EQ(t.GetEmpathy(4, 2), 0.0f); // the unnamed group
    // Nothing else changed, and removing the group gives ours back.
    EXPECT_EQ(t.GetEmpathy(0, 1), 0.25f);
    t.RemoveLastGroup();
    EXPECT_TRUE(SameTable(t, ours));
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
