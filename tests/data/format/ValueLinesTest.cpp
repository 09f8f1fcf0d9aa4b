// Where values stand in a file: the line that set each last, found as the
// reader takes the lines.

#include "format/ValueLines.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace varnoleth;

namespace {

const ValueKind Od = ValueKind::ObjectDestruction;
const ValueKind Rate = ValueKind::Empathy;

TEST(ValueLines, LastLineOfEachValueAsTheReaderTakesThem)
{
    const std::string text = "\xEF\xBB\xBFgroup = before ; above all\r\n" // 1, after a byte order mark
                             "[RepChangeEffects]\r\n"                     // 2
                             "event = object_destruction, -1\r\n"         // 3
                             "group = x\r\n"                              // 4
                             "empathy_rate = y, 0.1\r\n"                  // 5
                             "[Other]\r\n"                                // 6: no header, x goes on
                             "  event=object_destruction,-2 ; again\r\n"  // 7
                             "empathy_rate = y , 0.2\r\n"                 // 8
                             "empathy_rate = z, 0.3\r\n"                  // 9
                             "[RepChangeEffects]\n"                       // 10
                             "empathy_rate = x, 0.4\n"                    // 11
                             "group = y\n"                                // 12: the name may come last
                             "\n"                                         // 13
                             "[RepChangeEffects]\r"                       // 14: unnamed
                             "empathy_rate = x, 0.5\r"                    // 15
                             "[RepChangeEffects]\n"                       // 16
                             "group = x\n"                                // 17: the second x
                             "group = x\n"                                // 18: ... named last here
                             "event = random_mission_failure, 1\n"        // 19
                             "empathy_rate = y"                           // 20: longer than a block, no
                             + std::string(std::size_t{3} << 20, ' ') +   // rate towards y
                             "y, 0.9\n"
                             "[RepChangeEffects]\n"                       // 21
                             "group = z\n"                                // 22
                             "group =\n";                                 // 23: unnamed after all
    auto ask = [](ValueLines &lines) {
        lines.Ask({"x", 1}, Od);
        lines.Ask({"x", 1}, Rate, "y");
        lines.Ask({"x", 1}, Rate, "z");
        lines.Ask({"y", 1}, Rate, "x");
        lines.Ask({"x", 2}, ValueKind::MissionFailure);
        lines.Ask({"x", 2}, Rate, "y");
        lines.Ask({"z", 1}, Od);
        lines.Ask({"before", 1}, Od);
    };
    ValueLines inMemory, inFile;
    ask(inMemory);
    ask(inFile);
    inMemory.Find(text);
    test::TempDir dir;
    test::WriteBytes(dir.File("e.ini"), text);
    inFile.FindInFile(dir.File("e.ini")); // read in blocks, the long line taken apart

    for (const ValueLines *found : {&inMemory, &inFile}) {
        SCOPED_TRACE(found == &inMemory ? "in memory" : "in a file");
        const ValueLines &lines = *found;

        EXPECT_EQ(lines.GroupLine({"x", 1}), 4u);
        EXPECT_EQ(lines.Line({"x", 1}, Od), 7u);
        EXPECT_EQ(lines.Line({"x", 1}, Rate, "y"), 8u);
        EXPECT_EQ(lines.Line({"x", 1}, Rate, "z"), 9u);
        EXPECT_EQ(lines.GroupLine({"y", 1}), 12u);
        EXPECT_EQ(lines.Line({"y", 1}, Rate, "x"), 11u);
        EXPECT_EQ(lines.GroupLine({"x", 2}), 18u);
        EXPECT_EQ(lines.Line({"x", 2}, ValueKind::MissionFailure), 19u);
        // No line set it: the value stands where its group is named.
        EXPECT_EQ(lines.Line({"x", 2}, Rate, "y"), 18u);
        EXPECT_EQ(lines.Line({"x", 2}, ValueKind::MissionAbortion), 18u);
        // Not in the file, or never asked about.
        EXPECT_EQ(lines.Line({"z", 1}, Od), 0u);
        EXPECT_EQ(lines.Line({"before", 1}, Od), 0u);
        EXPECT_EQ(lines.Line({"x", 3}, Od), 0u);
        EXPECT_EQ(lines.GroupLine({"y", 2}), 0u);
    }
}

TEST(ValueLines, FileThatCannotBeOpened)
{
    ValueLines lines;
    lines.Ask({"x", 1}, Od);
    EXPECT_THROW(lines.FindInFile("/nonexistent/e.ini"), OpenError);
}

} // namespace
