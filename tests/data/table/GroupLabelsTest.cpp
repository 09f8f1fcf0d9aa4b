/*
 * ReadLabels turns comma-separated text of group name and label lines into a LabelsFile holding
 * the labels and a list of problems, each with its line. Lookups go through Find and FindEntry on
 * the labels, and given a table, names that no group bears are reported too. The table-driven test
 * checks, for each text, every entry in order with its line, every lookup, and each problem by its
 * line and a part of its message. Rename moves a label to a new name and refuses when the old name
 * has no label or the new one already has one.
 */
#include "table/GroupLabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnoleth;

namespace {

struct Entry {
    std::string name, label;
    std::uint64_t line;
};
struct Problem {
    std::uint64_t line;
    // Matched as a substring of the message, so the message can hold more than these words.
    std::string words; // a part of the message
};

struct Case {
    const char *what;
    std::string text;
    std::vector<Entry> entries;
    std::vector<Problem> problems;
};

TEST(GroupLabels, ReadingTakesEveryGoodLineAndTellsEveryBadOneWithItsLine)
{
    const Case cases[] = {
        {"plain lines", "vn_navy_grp,Vanir Navy\nfc_x_grp,Xenos\n",
         {{"vn_navy_grp", "Vanir Navy", 1}, {"fc_x_grp", "Xenos", 2}}, {}},
        {"a header, CR LF, no line end at the end", "group,label\r\nvn_navy_grp,Vanir Navy\r\nfc_x_grp,Xenos",
         {{"vn_navy_grp", "Vanir Navy", 2}, {"fc_x_grp", "Xenos", 3}}, {}},
        {"a byte order mark, blanks around cells, blank lines", "\xEF\xBB\xBFgroup , label\n\n  vn_navy_grp , Vanir Navy \n\n",
         {{"vn_navy_grp", "Vanir Navy", 3}}, {}},
        {"quoted cells: a comma, a quotation mark", "\"fc_x_grp\",\"Xenos, the \"\"true\"\" ones\"\n",
         {{"fc_x_grp", "Xenos, the \"true\" ones", 1}}, {}},
        {"a header further down is a line like others", "a,A\ngroup,label\n",
         {{"a", "A", 1}, {"group", "label", 2}}, {}},
        {"names into the table's code page, labels stay UTF-8", "gamma_\xC3\x84_grp,M\xC3\xBCnchen \xD0\x96\n",
         {{"gamma_\xC4_grp", "M\xC3\xBCnchen \xD0\x96", 1}}, {}},
        {"wrong numbers of cells", "a\nb,B,extra\nc,C\n",
         {{"c", "C", 3}}, {{1, "1"}, {2, "3"}}},
        {"an empty name, an empty label", ",Nobody\nb,\n\"  \",X\nc,C\n",
         {{"c", "C", 4}}, {{1, "group name is empty"}, {2, "label of \"b\" is empty"}, {3, "group name is empty"}}},
        {"a name labelled twice keeps its first label", "a,First\nb,B\na,Second\n",
         {{"a", "First", 1}, {"b", "B", 2}}, {{3, "has a label already, at line 1"}}},
        {"a label with a line break", "a,\"two\nlines\"\nb,B\n",
         {{"b", "B", 3}}, {{1, "line break"}}},
        {"a line that is no UTF-8", "gamma_\xC4_grp,M\xFCnchen\nb,B\n",
         {{"b", "B", 2}}, {{1, "no UTF-8"}}},
        {"broken quoting: the rest is still read", "a,\"A\"x\nb,\"B\nc,C\n",
         {{"c", "C", 3}}, {{1, "goes on after its closing quotation mark"}, {2, "no closing quotation mark"}}},
        {"nothing", "", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LabelsFile file = ReadLabels(c.text);
        const auto &got = file.labels.Entries();
        // ASSERT ends the case here, so the loop below never indexes past either list.
        ASSERT_EQ(got.size(), c.entries.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.entries[i].name);
            EXPECT_EQ(got[i].label, c.entries[i].label);
            EXPECT_EQ(got[i].line, c.entries[i].line);
            // Find gives a null pointer for a name without a label; checked before it is
            // dereferenced.
            ASSERT_NE(file.labels.Find(c.entries[i].name), nullptr);
            EXPECT_EQ(*file.labels.Find(c.entries[i].name), c.entries[i].label);
        }
        ASSERT_EQ(file.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            // The actual message is streamed so a mismatch shows its full wording.
            EXPECT_EQ(file.problems[i].line, c.problems[i].line) << file.problems[i].message;
            EXPECT_NE(file.problems[i].message.find(c.problems[i].words), std::string::npos)
                << file.problems[i].message;
        }
    }
}

TEST(GroupLabels, NamesNoGroupBearsAreToldInLineOrderAmongTheOtherProblems)
{
    GroupTable t;
    t.AddGroup("vn_navy_grp");
    t.AddGroup("");
    t.AddGroup("gamma_\xC4_grp");
    const LabelsFile file =
        ReadLabels("VN_NAVY_GRP,Shout\nvn_navy_grp,Vanir Navy\nbad line\n,Unnamed\ngamma_\xC3\x84_grp,Gamma\n", t);
    ASSERT_EQ(file.problems.size(), 3u);
    EXPECT_EQ(file.problems[0].line, 1u);
    EXPECT_EQ(file.problems[0].message, "no group bears the name \"VN_NAVY_GRP\""); // names match with regard to case
    EXPECT_EQ(file.problems[1].line, 3u);
    EXPECT_EQ(file.problems[2].line, 4u);
    EXPECT_EQ(*file.labels.Find("vn_navy_grp"), "Vanir Navy");
    EXPECT_EQ(*file.labels.Find("gamma_\xC4_grp"), "Gamma");
    EXPECT_EQ(file.labels.Find(""), nullptr);
}

TEST(GroupLabels, ALabelFollowsItsGroupsRenameAndBack)
{
    LabelsFile file = ReadLabels("vn_navy_grp,Vanir Navy\nfc_x_grp,Xenos\n");
    GroupLabels &labels = file.labels;
    ASSERT_TRUE(labels.Rename("vn_navy_grp", "vn_fleet_grp"));
    EXPECT_EQ(labels.Find("vn_navy_grp"), nullptr);
    ASSERT_NE(labels.Find("vn_fleet_grp"), nullptr);
    EXPECT_EQ(*labels.Find("vn_fleet_grp"), "Vanir Navy");
    // The moved entry keeps the line it was read from.
    EXPECT_EQ(labels.FindEntry("vn_fleet_grp")->line, 1u);
    // A name without a label, or onto a name that has one: nothing changes.
    EXPECT_FALSE(labels.Rename("nobody", "x"));
    // Renaming onto a name that already has a label fails and leaves both labels as they were.
    EXPECT_FALSE(labels.Rename("vn_fleet_grp", "fc_x_grp"));
    EXPECT_EQ(*labels.Find("fc_x_grp"), "Xenos");
    EXPECT_EQ(*labels.Find("vn_fleet_grp"), "Vanir Navy");
    ASSERT_TRUE(labels.Rename("vn_fleet_grp", "vn_navy_grp"));
    EXPECT_EQ(*labels.Find("vn_navy_grp"), "Vanir Navy");
    // After the rename back, the entry is still first in Entries, so a rename changes the name in
    // place instead of moving the entry to the end.
    EXPECT_EQ(labels.Entries()[0].name, "vn_navy_grp");
}

} // namespace
