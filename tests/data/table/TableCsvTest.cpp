#include "table/TableCsv.h"

#include "format/EmpathyFile.h"
#include "table/GroupLabels.h"
#include "table/MassEdit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

using namespace varnoleth;
using test::Loaded;
using test::SameTable;

namespace {

// A and B with a few values; an unnamed group between them; C's name needs quotes.
GroupTable Sample()
{
    GroupTable t;
    t.AddGroup("A");
    t.AddGroup("");
    t.AddGroup("B");
    t.AddGroup("C, \"the\" third");
    t.SetObjectDestruction(0, -1.0f);
    t.SetMissionAbortion(2, 0.000001f);
    t.SetEmpathy(0, 2, -0.1f);
    t.SetEmpathy(0, 0, 0.9f); // towards itself: not in the CSV
    t.SetEmpathy(3, 0, 0.25f);
    t.SetEmpathy(2, 1, 7.0f); // towards the unnamed group: not in the CSV
    return t;
}

TEST(TableCsv, WritesAHeaderOfNamesAndARowPerNamedGroup)
{
    EXPECT_EQ(CsvText(Sample()),
              "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,"
              "A,B,\"C, \"\"the\"\" third\"\r\n"
              "A,-1,0,0,0,,-0.1,0\r\n"
              "B,0,0,0,1E-6,0,,0\r\n"
              "\"C, \"\"the\"\" third\",0,0,0,0,0.25,0,\r\n");
    EXPECT_EQ(CsvText(GroupTable()),
              "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion\r\n");
}

TEST(TableCsv, WritesSomeGroupsInTheOrderGivenAndReadsThemBack)
{
    const GroupTable source = Sample();
    struct : TextSink {
        std::string text;
        void Write(std::string_view piece) override { text += piece; }
    } sink;
    WriteCsv(source, {3, 0}, sink);
    EXPECT_EQ(sink.text, "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,"
                         "\"C, \"\"the\"\" third\",A\r\n"
                         "\"C, \"\"the\"\" third\",0,0,0,0,,0.25\r\n"
                         "A,-1,0,0,0,0,\r\n");
    GroupTable target = Sample();
    MultiplyAll(target, ValueKind::Empathy, "3");
    TablePatch patch = ReadCsv(target, sink.text, "part.csv");
    EXPECT_EQ(patch.ValueCount(), 2u * 4 + 2u);
    patch.Swap(target);
    EXPECT_EQ(target.GetEmpathy(3, 0), 0.25f);
    EXPECT_EQ(target.GetEmpathy(0, 3), 0.0f);
    EXPECT_EQ(target.GetEmpathy(0, 2), -0.1f * 3); // B is not in the part: left alone
}

TEST(TableCsv, ReadingItsOwnTextIntoAnotherTableGivesTheSameValues)
{
    const GroupTable source = Sample();
    GroupTable target = Sample();
    MultiplyAll(target, ValueKind::Empathy, "3");
    SetAll(target, ValueKind::ObjectDestruction, "5");
    SetAll(target, ValueKind::MissionAbortion, "-0");

    TablePatch patch = ReadCsv(target, CsvText(source), "t.csv");
    EXPECT_EQ(patch.ValueCount(), 3u * 4 + 3u * 2); // events, and rates but towards itself
    patch.Swap(target);
    for (std::uint32_t i : {0u, 2u, 3u}) {
        for (std::uint32_t j : {0u, 2u, 3u}) {
            if (i != j) {
                EXPECT_EQ(target.GetEmpathy(i, j), source.GetEmpathy(i, j)) << i << "," << j;
            }
        }
        EXPECT_EQ(target.GetObjectDestruction(i), source.GetObjectDestruction(i));
        EXPECT_EQ(target.GetMissionAbortion(i), source.GetMissionAbortion(i));
    }
    EXPECT_EQ(target.GetEmpathy(0, 0), 0.9f * 3); // the self cell was empty: left alone
    EXPECT_EQ(target.GetEmpathy(2, 1), 21.0f);    // the unnamed group is not in the CSV
}

TEST(TableCsv, SwappingTwiceRestoresTheTableBitForBit)
{
    GroupTable t = Sample();
    t.SetEmpathy(0, 2, -0.0f);
    t.SetMissionFailure(0, 1e20f); // beyond the six-decimal range
    t.SetEmpathy(2, 0, 0.1234567f);
    const GroupTable before = t;
    TablePatch patch = ReadCsv(t, "group,object_destruction,random_mission_success,random_mission_failure,"
                                  "random_mission_abortion,A,B\nA,1,2,3,4,,0.5\nB,,,,,-2,\n",
                               "t.csv");
    patch.Swap(t);
    EXPECT_EQ(t.GetMissionFailure(0), 3.0f);
    EXPECT_EQ(t.GetEmpathy(0, 2), 0.5f);
    EXPECT_EQ(t.GetEmpathy(2, 0), -2.0f);
    EXPECT_EQ(t.GetObjectDestruction(2), 0.0f); // an empty cell leaves the value
    patch.Swap(t);
    EXPECT_TRUE(SameTable(t, before));
    EXPECT_TRUE(std::signbit(t.GetEmpathy(0, 2)));
}

// What an import tells it changed: each value a save now writes otherwise,
// with the CSV line of its row; values set as they were, or to a number a
// save writes alike, are no change.
TEST(TableCsv, AnAppliedPatchTellsTheValuesItChangedWithTheirLines)
{
    GroupTable t = Sample();
    TablePatch patch = ReadCsv(t, "group,object_destruction,random_mission_success,random_mission_failure,"
                                  "random_mission_abortion,A,B\n"
                                  "B,-1,,,0.000001,2,\n"
                                  "A,-1,5,,,,-0.1000001\n",
                               "t.csv");
    patch.Swap(t);
    std::vector<PatchedValue> told;
    patch.ForEachChange(t, [&](const PatchedValue &v) { told.push_back(v); });
    ASSERT_EQ(told.size(), 3u);
    auto is = [](const PatchedValue &v, std::uint32_t group, ValueKind kind, float before, float after,
                 std::uint64_t line) {
        return v.group == group && v.kind == kind && v.before == before && v.after == after && v.line == line;
    };
    EXPECT_TRUE(is(told[0], 2, ValueKind::ObjectDestruction, 0.0f, -1.0f, 2));
    EXPECT_TRUE(is(told[1], 2, ValueKind::Empathy, 0.0f, 2.0f, 2));
    EXPECT_EQ(told[1].target, 0u);
    EXPECT_TRUE(is(told[2], 0, ValueKind::MissionSuccess, 0.0f, 5.0f, 3));
}

TEST(TableCsv, PartialTablesQuotedCellsAndSharedNames)
{
    GroupTable t;
    t.AddGroup("x");
    t.AddGroup("y");
    t.AddGroup("x"); // a name borne by two groups: both take its values
    // Columns in another order, CR LF and lone LF, a quoted number, blanks
    // around cells, a blank line, a row of empty cells, a trailing empty cell.
    TablePatch patch = ReadCsv(t,
                               "group,object_destruction,random_mission_success,random_mission_failure,"
                               "random_mission_abortion,y, x \r\n"
                               "\r\n"
                               " y ,\"0.5\",,,,,  -0.25\n"
                               ", , ,,,,\n"
                               "x,1,,,,,\n"
                               "\n"
                               ",,,,,,\r\n",
                               "t.csv");
    // The rates it sets, for each group bearing a name; none beyond most.
    using Places = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(patch.RatePlaces(2), (Places{{1, 0}, {1, 2}}));
    EXPECT_EQ(patch.RatePlaces(1), std::nullopt);
    // The first value set: y's object_destruction, its row coming first.
    const auto first = patch.FirstPlace();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, ValueKind::ObjectDestruction);
    EXPECT_EQ(first->group, 1u);
    const TablePatch rates = TablePatch::OfRates({2, 0}, {0, 1}, {NAN, NAN, NAN, 0.5f});
    ASSERT_TRUE(rates.FirstPlace().has_value());
    EXPECT_EQ(rates.FirstPlace()->kind, ValueKind::Empathy);
    EXPECT_EQ(rates.FirstPlace()->group, 0u);
    EXPECT_EQ(rates.FirstPlace()->towards, 1u);
    EXPECT_FALSE(TablePatch::OfRates({0}, {1}, {NAN}).FirstPlace().has_value());
    patch.Swap(t);
    EXPECT_EQ(patch.RatePlaces(2), (Places{{1, 0}, {1, 2}})); // the same once applied
    EXPECT_EQ(t.GetObjectDestruction(1), 0.5f);
    EXPECT_EQ(t.GetEmpathy(1, 0), -0.25f);
    EXPECT_EQ(t.GetEmpathy(1, 2), -0.25f);
    EXPECT_EQ(t.GetObjectDestruction(0), 1.0f);
    EXPECT_EQ(t.GetObjectDestruction(2), 1.0f);
    EXPECT_EQ(t.GetEmpathy(0, 1), 0.0f);
}

// A name a spreadsheet would run as a formula is written with a leading ', and
// reading takes exactly that ' away again; numbers are never touched.
TEST(TableCsv, NamesASpreadsheetWouldRunAreGuardedBothWays)
{
    struct Case {
        std::string name; // in the table
        std::string cell; // in the CSV
    };
    const Case cases[] = {
        {"=1+2", "'=1+2"},   {"+1", "'+1"},         {"-1+1", "'-1+1"},       {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},     {"\rx", "\"'\rx\""},   {"=a,b", "\"'=a,b\""},   {"'=x", "''=x"},
        {"''@x", "'''@x"},   {"'plain", "'plain"},  {"a=b", "a=b"},          {"x-1", "x-1"},
    };
    GroupTable t;
    for (const Case &c : cases)
        t.AddGroup(c.name);
    t.SetObjectDestruction(0, -0.5f);
    t.SetEmpathy(0, 1, -1.0f);
    const std::string csv = CsvText(t);
    std::string header = "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion";
    for (const Case &c : cases)
        header += "," + c.cell;
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), header);
    std::size_t at = csv.find("\r\n") + 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csv.substr(at, c.cell.size() + 1), c.cell + ",");
        at = csv.find("\r\n", at + c.cell.size()) + 2;
    }
    EXPECT_NE(csv.find("\r\n'=1+2,-0.5,0,0,0,,-1,"), std::string::npos) << csv; // numbers as they are

    GroupTable other = t;
    MultiplyAll(other, ValueKind::Empathy, "3"); // rates towards themselves stay 0
    SetAll(other, ValueKind::ObjectDestruction, "2");
    ReadCsv(other, csv, "t.csv").Swap(other);
    EXPECT_TRUE(SameTable(other, t));
}

TEST(TableCsv, AByteOrderMarkMakesNamesUtf8)
{
    GroupTable t;
    t.AddGroup("gamma_\xC4_grp"); // Windows-1252 Ä
    const std::string header = "group,object_destruction,random_mission_success,random_mission_failure,"
                               "random_mission_abortion\n";
    TablePatch patch = ReadCsv(t, "\xEF\xBB\xBF" + header + "gamma_\xC3\x84_grp,2,,,\n", "t.csv");
    patch.Swap(t);
    EXPECT_EQ(t.GetObjectDestruction(0), 2.0f);
    // Without the mark the bytes are the table's own.
    EXPECT_THROW(ReadCsv(t, header + "gamma_\xC3\x84_grp,2,,,\n", "t.csv"), CsvError);
    EXPECT_NO_THROW(ReadCsv(t, header + "gamma_\xC4_grp,2,,,\n", "t.csv"));
}

TEST(TableCsv, WithLabelsALabelColumnFollowsTheNamesInUtf8AndReadingLeavesItOut)
{
    GroupTable t = Sample();
    t.SetGroupName(2, "gamma_\xC4_grp"); // Windows-1252 Ä, in UTF-8 once labelled
    LabelsFile labels = ReadLabels("A,Alpha\ngamma_\xC3\x84_grp,\"M\xC3\xBCnchen, \"\"the\"\" city\"\n");
    ASSERT_TRUE(labels.problems.empty());
    const std::string csv = CsvText(t, &labels.labels);
    EXPECT_EQ(csv, "\xEF\xBB\xBFgroup,label,object_destruction,random_mission_success,random_mission_failure,"
                   "random_mission_abortion,A,gamma_\xC3\x84_grp,\"C, \"\"the\"\" third\"\r\n"
                   "A,Alpha,-1,0,0,0,,-0.1,0\r\n"
                   "gamma_\xC3\x84_grp,\"M\xC3\xBCnchen, \"\"the\"\" city\",0,0,0,1E-6,0,,0\r\n"
                   "\"C, \"\"the\"\" third\",,0,0,0,0,0.25,0,\r\n");

    // Read back into the same table nothing changes; into a changed one every value comes back.
    GroupTable same = t;
    ReadCsv(same, csv, "t.csv").Swap(same);
    EXPECT_TRUE(SameTable(same, t));
    GroupTable changed = t;
    MultiplyAll(changed, ValueKind::Empathy, "3");
    SetAll(changed, ValueKind::ObjectDestruction, "5");
    ReadCsv(changed, csv, "t.csv").Swap(changed);
    changed.SetEmpathy(0, 0, t.GetEmpathy(0, 0));
    changed.SetEmpathy(2, 1, t.GetEmpathy(2, 1)); // the unnamed group is not in the CSV
    changed.SetObjectDestruction(1, t.GetObjectDestruction(1));
    EXPECT_TRUE(SameTable(changed, t));

    // Errors still name the columns of the file as it is, the label column counted.
    try {
        ReadCsv(t, "group,label,object_destruction,random_mission_success,random_mission_failure,"
                   "random_mission_abortion,A\nA,Alpha,0,0,0,0,abc\n",
                "t.csv");
        ADD_FAILURE() << "no error";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Column(), 7u);
    }
}

TEST(TableCsv, ErrorsNameTheLineAndColumnAndApplyNothing)
{
    const std::string head = "group,object_destruction,random_mission_success,random_mission_failure,"
                             "random_mission_abortion";
    struct Case {
        std::string csv;
        std::string message;
        std::uint64_t line, column;
    };
    const Case cases[] = {
        {"", "the CSV is empty", 1, 0},
        {"name,object_destruction\n", "the header must begin with", 1, 1},
        {"group,object_destruction,random_mission_success\n", "the header must begin with", 1, 4},
        {head + ",A,Z\n", "unknown group \"Z\"", 1, 7},
        {head + ",A,B,A\n", "group \"A\" has two columns", 1, 8},
        {head + ",A\nQ,1\n", "unknown group \"Q\"", 2, 1},
        {head + ",A\nA,1,,,,\nB,2,,,,\nA,3,,,,\n", "group \"A\" has two rows", 4, 1},
        {head + ",A\n,1\n", "a row has no group name", 2, 1},
        {head + ",A\n,,,,,\n,,,,1,\n", "a row has no group name", 3, 1},
        // A deleted cell would move every value after it to another column.
        {head + ",A,B\nA,0,0,0,0,,1\nB,0,0,0,0,1\n", "the row of \"B\" ends after 6 cells, the header has 7", 3, 6},
        {head + ",A\nA\n", "the row of \"A\" ends after 1 cell, the header has 6", 2, 1},
        {"\xEF\xBB\xBF" + head + ",A\nA,0,0,0\n", "the row of \"A\" ends after 4 cells", 2, 4},
        // What a spreadsheet saves in some languages, or as "Unicode text".
        {"group;object_destruction;random_mission_success\n", "the CSV's cells are separated by semicolons", 1, 0},
        {std::string("\xFF\xFEg\0r\0", 6) + ",\0", "the CSV is UTF-16 text", 1, 0},
        {std::string("\0g\0r\0o\0u\0p\0,\0o", 14) + "\0\r\0\n", "the CSV is UTF-16 text", 1, 0},
        // A refused number in the words the grids use.
        {head + ",A,B\nA,0,0,abc\n", "\"abc\" is no number (the decimal separator is the full stop", 2, 4},
        {head + ",A,B\nA,\"1,5\"\n", "\"1,5\" is no number: write 1.5", 2, 2},
        {head + ",A,B\nB,0,0,0,0,1e39\n", "\"1e39\" is beyond the range of a single-precision number", 2, 6},
        {head + ",A\nA,0,0,0,0,,0.5\n", "a value stands beyond the last column of the header", 2, 7},
        {head + ",A,,B\nA,0,0,0,0,,1\n", "a value stands in a column whose header names no group", 2, 7},
        {head + ",A,B\nB,0,0,0,0,1,0\n", "the cell of group \"B\" towards itself must be empty", 2, 7},
        {head + ",A,B\nA,0,0,0,0, 0 \n", "the cell of group \"A\" towards itself must be empty", 2, 6},
        {head + ",\"A\nB\"\nA,1\n", "unknown group \"A\nB\"", 1, 6},
        {head + ",A,B\nA,\"\n\",abc\n", "\"abc\" is no number", 3, 3}, // after a cell of two lines
        {head + ",A\nA,\"1\n\n,x\n", "a quoted cell has no closing quotation mark", 2, 2},
        {head + ",A\nA,\"1\"2\n", "a quoted cell goes on after its closing quotation mark", 2, 2},
    };
    const GroupTable table = Sample();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            ReadCsv(table, c.csv, "t.csv");
            ADD_FAILURE() << "no error";
        } catch (const DataError &e) {
            EXPECT_EQ(e.Message().substr(0, c.message.size()), c.message);
            EXPECT_EQ(e.File(), "t.csv");
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Column(), c.column);
        }
    }
    // The location reads as the other errors' do.
    try {
        ReadCsv(table, head + ",A,B\nA,\"0,5\"\n", "t.csv");
    } catch (const DataError &e) {
        EXPECT_STREQ(e.what(), "\"0,5\" is no number: write 0.5 (file \"t.csv\", line 2, column 2)");
    }
}

TEST(TableCsv, RealFilesRoundTripThroughTheirCsv)
{
    const std::filesystem::path folder = VARNOLETH_REAL_FIXTURES;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real files beside the checkout";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ini")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        GroupTable original;
        ASSERT_TRUE(LoadEmpathyFile(entry.path().string(), original));
        const std::string csv = CsvText(original);

        // Into the same table: nothing changes.
        GroupTable same = original;
        ReadCsv(same, csv, "real.csv").Swap(same);
        EXPECT_TRUE(SameTable(same, original));

        // Into a table whose values were all changed: every value comes back,
        // but the rates of groups towards themselves, which the CSV leaves out.
        GroupTable changed = original;
        for (const ValueKindInfo &info : ValueKinds)
            MultiplyAll(changed, info.kind, "-3");
        ReadCsv(changed, csv, "real.csv").Swap(changed);
        for (std::uint32_t i = 0; i < original.GroupCount; ++i)
            changed.SetEmpathy(i, i, original.GetEmpathy(i, i));
        EXPECT_TRUE(SameTable(changed, original));
    }
    EXPECT_GT(files, 0);
}

} // namespace
