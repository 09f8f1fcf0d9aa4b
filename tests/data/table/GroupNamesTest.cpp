#include "table/GroupNames.h"

#include <gtest/gtest.h>

using namespace varnoleth;

namespace {

TEST(GroupNames, CleaningTrimsConvertsAndTurnsEveryOtherByteIntoAnUnderscore)
{
    struct Case {
        const char *typed;
        const char *cleaned;
    } cases[] = {
        {"li_n_grp", "li_n_grp"},
        {"my group", "my_group"},
        {"  my group \t\r\n", "my_group"},      // blanks and control characters at the ends go
        {"Li-N.grp", "Li_N_grp"},               // letters keep their case
        {"gamma_\xC3\x84_grp", "gamma___grp"},  // Ä: one byte of the code page, one _
        {"\xE2\x82\xAC", "_"},                  // €: in the code page (0x80), still no ASCII letter
        {"\xE6\x97\xA5x", "_x"},                // a character the code page lacks: its substitute, one _
        {"\xFF" "a", "_a"},                     // a byte that is no UTF-8
        {"   ", ""},
        {"", ""},
        {"\x01", ""},
        {"a\x01" "b", "a_b"},                   // inside the name a control character is a byte like others
        {"0123456789_AZaz", "0123456789_AZaz"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CleanGroupName(c.typed), c.cleaned) << c.typed;
}

TEST(GroupNames, ANameIsTakenByteForByteAndUnnamedGroupsNeverBlock)
{
    GroupTable t;
    t.AddGroup("li_n_grp");
    t.AddGroup("");
    t.AddGroup("gamma_\xC4_grp");
    EXPECT_TRUE(NameTaken(t, "li_n_grp"));
    EXPECT_FALSE(NameTaken(t, "LI_N_GRP")); // another case is another name
    EXPECT_FALSE(NameTaken(t, "li_n_grp "));
    EXPECT_FALSE(NameTaken(t, ""));
    EXPECT_TRUE(NameTaken(t, "gamma_\xC4_grp"));
    t.SetGroupName(0, ""); // deleted: its name is free again
    EXPECT_FALSE(NameTaken(t, "li_n_grp"));
}

TEST(GroupNames, VettingCleansThenRefusesEmptyAndTakenNames)
{
    GroupTable t;
    t.AddGroup("my_group");
    t.AddGroup("other");
    struct Case {
        const char *typed;
        const char *name;
        NameVerdict verdict;
    } cases[] = {
        {"new_grp", "new_grp", NameVerdict::Free},
        {"my_group", "my_group", NameVerdict::Taken},
        {"my group", "my_group", NameVerdict::Taken}, // cleans to a taken name
        {" my-group ", "my_group", NameVerdict::Taken},
        {"My_group", "My_group", NameVerdict::Free},
        {" \t ", "", NameVerdict::Empty},
        {"", "", NameVerdict::Empty},
    };
    for (const Case &c : cases) {
        const VettedName v = VetName(t, c.typed);
        EXPECT_EQ(v.name, c.name) << c.typed;
        EXPECT_EQ(v.verdict, c.verdict) << c.typed;
    }
}

TEST(GroupNames, FindingGroupsByNameCountsRepeatsAndSkipsUnnamedOnes)
{
    GroupTable t;
    for (const char *name : {"", "a", "b", "a", ""})
        t.AddGroup(name);
    const GroupsNamed a = FindGroupsNamed(t, "a");
    ASSERT_TRUE(a.first.has_value());
    EXPECT_EQ(*a.first, 1u);
    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(FindGroupsNamed(t, "b").count, 1u);
    EXPECT_FALSE(FindGroupsNamed(t, "c").first.has_value());
    EXPECT_FALSE(FindGroupsNamed(t, "").first.has_value());
    EXPECT_EQ(FindGroupsNamed(t, "").count, 0u);
}

} // namespace
