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

// A name is taken as it is and in any other case of its letters A to Z;
// other bytes count as they are.
TEST(GroupNames, ANameIsTakenInAnyCaseAndUnnamedGroupsNeverBlock)
{
    GroupTable t;
    t.AddGroup("li_n_grp");
    t.AddGroup("");
    t.AddGroup("gamma_\xC4_grp");
    struct Case {
        const char *name;
        std::optional<std::uint32_t> takenBy;
    } cases[] = {
        {"li_n_grp", 0},  {"LI_N_GRP", 0},        {"Li_n_Grp", 0},
        {"li_n_grp ", {}}, {"li_n_gr", {}},        {"", {}},
        {"gamma_\xC4_grp", 2}, {"GAMMA_\xC4_GRP", 2}, {"gamma_\xE4_grp", {}}, // only A to Z have a case here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GroupTakingName(t, c.name), c.takenBy) << c.name;
        EXPECT_EQ(NameTaken(t, c.name), c.takenBy.has_value()) << c.name;
    }
    t.SetGroupName(0, ""); // deleted: its name is free again, in every case
    EXPECT_FALSE(NameTaken(t, "li_n_grp"));
    EXPECT_FALSE(NameTaken(t, "LI_N_GRP"));
}

// Renaming: the group's own name in another case is a change of case, free;
// as it is, it changes nothing and stays taken; another group's name in any
// case is taken.
TEST(GroupNames, RenamingMayChangeTheCaseOfTheGroupsOwnNameOnly)
{
    GroupTable t;
    t.AddGroup("li_n_grp");
    t.AddGroup("co_me_grp");
    EXPECT_FALSE(NameTaken(t, "LI_N_GRP", 0u));
    EXPECT_TRUE(NameTaken(t, "li_n_grp", 0u));
    EXPECT_EQ(GroupTakingName(t, "LI_N_GRP", 1u), 0u);
    EXPECT_EQ(GroupTakingName(t, "CO_ME_GRP", 0u), 1u);
}

TEST(GroupNames, CaseTwinsPairEachLaterSpellingWithTheFirst)
{
    const std::vector<std::string_view> names = {"a", "", "B", "A", "b", "a", "A", "c", "", "b"};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const CaseTwin &twin : CaseTwins(names))
        pairs.emplace_back(twin.group, twin.first);
    // "A" (3) and "b" (4) once each; repeats as they are (5, 6, 9) and unnamed groups pair with nothing.
    EXPECT_EQ(pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 0}, {4, 2}}));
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
        {"My_group", "My_group", NameVerdict::Taken}, // differs only in case
        {"MY GROUP", "MY_GROUP", NameVerdict::Taken},
        {"my_group2", "my_group2", NameVerdict::Free},
        {" \t ", "", NameVerdict::Empty},
        {"", "", NameVerdict::Empty},
    };
    for (const Case &c : cases) {
        const VettedName v = VetName(t, c.typed);
        EXPECT_EQ(v.name, c.name) << c.typed;
        EXPECT_EQ(v.verdict, c.verdict) << c.typed;
        EXPECT_EQ(v.takenBy, c.verdict == NameVerdict::Taken ? std::optional<std::uint32_t>(0) : std::nullopt)
            << c.typed;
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
