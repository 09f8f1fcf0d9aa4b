#include "files/WholeFile.h"
#include "format/EmpathyFile.h"
#include "format/ReadTuning.h"
#include "LoadRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

using namespace varnoleth;
using test::Loaded;

namespace {

// A table that a failed or empty load must leave exactly as it is.
GroupTable Before()
{
    GroupTable t;
    t.AddGroup("keep");
    t.SetObjectDestruction(0, -1.0f);
    t.SetEmpathy(0, 0, 0.25f);
    return t;
}

// Loads text over Before(); expects the result and an unchanged table.
void ExpectUntouched(const std::string &text, bool result)
{
    GroupTable t = Before();
    EXPECT_EQ(LoadEmpathyText(text, t), result);
    EXPECT_TRUE(test::SameTable(t, Before()));
}

TEST(Reader, NothingToReadOrNoSectionLeavesTheTable)
{
    ExpectUntouched("", false);
    ExpectUntouched("\r\n", true);
    ExpectUntouched("; only a comment\n\n   \n[Other]\ngroup = x\n", true);
}

TEST(Reader, SectionHeaderMustStandAloneUpToBlanksAndComment)
{
    struct Case {
        const char *header;
        bool opens;
    };
    const Case cases[] = {
        {"[RepChangeEffects]", true},
        {"  \t[RepChangeEffects]\t ", true},
        {"[RepChangeEffects] ; a comment", true},
        {"[repchangeeffects]", false},
        {"[ RepChangeEffects ]", false},
        {"[RepChangeEffects] x", false},
        {"\xEF\xBB\xBF[RepChangeEffects]", true}, // a byte order mark starting the file is skipped
        {"\xEF\xBB\xBF", false},                    // alone on the first line it is no header
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        GroupTable t;
        const std::string text = std::string(c.header) + "\ngroup = g\n[RepChangeEffects]\ngroup = h\n";
        ASSERT_TRUE(LoadEmpathyText(text, t));
        if (c.opens) {
            ASSERT_EQ(t.GroupCount, 2u);
            EXPECT_EQ(t.GetGroupName(0), "g");
        } else {
            ASSERT_EQ(t.GroupCount, 1u);
            EXPECT_EQ(t.GetGroupName(0), "h");
        }
    }
}

TEST(Reader, ByteOrderMarkIsSpecialOnlyAtTheStartOfTheFile)
{
    const std::string bom = "\xEF\xBB\xBF";
    // Later in the file a mark is part of its line: that header opens nothing.
    const GroupTable t = Loaded("[RepChangeEffects]\ngroup = a\n" + bom + "[RepChangeEffects]\ngroup = b\n");
    ASSERT_EQ(t.GroupCount, 1u);
    EXPECT_EQ(t.GetGroupName(0), "b");

    // A mark alone is nothing to read; a mark and a line break is a file without sections.
    ExpectUntouched(bom, false);
    ExpectUntouched(bom + "\r\n", true);
    test::TempDir dir;
    test::WriteBytes(dir.File("bom.ini"), bom);
    GroupTable u = Before();
    EXPECT_EQ(ReadEmpathyFile(dir.File("bom.ini"), u), LoadOutcome::NothingToRead);
    EXPECT_TRUE(test::SameTable(u, Before()));
}

TEST(Reader, OtherSectionsDoNotEndAGroupAndLinesBeforeTheFirstAreIgnored)
{
    const GroupTable t = Loaded("group = before\nevent = object_destruction, 9\n"
                                "[RepChangeEffects]\ngroup = first\n[Other]\ngroup = renamed\n"
                                "event = random_mission_success, 2\n");
    ASSERT_EQ(t.GroupCount, 1u);
    EXPECT_EQ(t.GetGroupName(0), "renamed");
    EXPECT_EQ(t.GetMissionSuccess(0), 2.0f);
    EXPECT_EQ(t.GetObjectDestruction(0), 0.0f);
}

TEST(Reader, EntryLinesAndTheirVariants)
{
    const GroupTable t = Loaded("[RepChangeEffects]\n"
                                "group = a,b ; nickname with comma\n"
                                "event=object_destruction,-0.05\n"
                                "event = random_mission_failure , -0.05\r\n"
                                "= random_mission_success, 1\n"
                                "event random_mission_success 1\n"
                                "Event = random_mission_success, 1\n"
                                "event = Random_Mission_Success, 1\n"
                                "event = random_mission_abortion\n"   // no comma: no event name
                                "event = unknown_event, not a number\n"
                                "empathy_rate = nobody, not a number\n"
                                "event = random_mission_abortion, 1\n"
                                "event = random_mission_abortion, 3 ; last wins\n");
    ASSERT_EQ(t.GroupCount, 1u);
    EXPECT_EQ(t.GetGroupName(0), "a,b");
    EXPECT_EQ(t.GetObjectDestruction(0), -0.05f);
    EXPECT_EQ(t.GetMissionFailure(0), -0.05f);
    EXPECT_EQ(t.GetMissionSuccess(0), 0.0f);
    EXPECT_EQ(t.GetMissionAbortion(0), 3.0f);
}

TEST(Reader, RatesFindGroupsByNameWhereverTheyStand)
{
    const GroupTable t = Loaded("[RepChangeEffects]\ngroup = twin\n"
                                "[RepChangeEffects]\ngroup = twin\n"
                                "[RepChangeEffects]\ngroup = third\n"
                                "empathy_rate = twin, 0.5\nempathy_rate = later, -0.25\nempathy_rate = third, 1\n"
                                "[RepChangeEffects]\nevent = object_destruction, 4\n" // unnamed
                                "[RepChangeEffects]\ngroup = later\nempathy_rate = 0.75\n");
    ASSERT_EQ(t.GroupCount, 5u);
    EXPECT_EQ(t.GetEmpathy(2, 0), 0.5f); // both groups of the repeated name
    EXPECT_EQ(t.GetEmpathy(2, 1), 0.5f);
    EXPECT_EQ(t.GetEmpathy(2, 4), -0.25f); // a section further down
    EXPECT_EQ(t.GetEmpathy(2, 2), 1.0f);   // towards itself, kept in memory
    EXPECT_EQ(t.GetGroupName(3), "");
    EXPECT_EQ(t.GetObjectDestruction(3), 4.0f);
    EXPECT_EQ(t.GetEmpathy(4, 3), 0.75f); // no comma: the empty name, the unnamed group
}

// After a rate line the reader first tries the group after the one it found;
// that group may share most of its name with the one the next line names.
TEST(Reader, NamesAlikeButForAFewBytesAreToldApart)
{
    const char *names[] = {"group_abc_x_end1", "group_abd_x_end1", "group_abc_x_end2", "grp_ab", "grp_xb", "grp_ac",
                           "ab_d", "ax_d", "ab_e"};
    std::string text;
    for (const char *name : names)
        text += std::string("[RepChangeEffects]\ngroup = ") + name + "\n";
    // Each pair: the first names a group, the second the one two places on.
    text += "[RepChangeEffects]\ngroup = rater\n";
    for (int i : {0, 3, 6}) {
        text += std::string("empathy_rate = ") + names[i] + ", 1\n";
        text += std::string("empathy_rate = ") + names[i + 2] + ", 2\n";
    }
    const GroupTable t = Loaded(text);
    const std::uint32_t rater = 9;
    for (std::uint32_t i : {0u, 3u, 6u}) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(t.GetEmpathy(rater, i), 1.0f);
        EXPECT_EQ(t.GetEmpathy(rater, i + 1), 0.0f);
        EXPECT_EQ(t.GetEmpathy(rater, i + 2), 2.0f);
    }
}

TEST(Reader, LineBreaksOfEveryKindAndLineNumbersOfErrors)
{
    const std::string text = "[RepChangeEffects]\r\ngroup = a\rgroup = b\n\n\r\n"
                             "event = object_destruction, 1\r"
                             "event = random_mission_success, x1\r\n";
    GroupTable t = Before();
    try {
        LoadEmpathyText(text, t, "mixed.ini");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.Message(), "\"x1\" is an invalid float");
        EXPECT_EQ(e.File(), "mixed.ini");
        EXPECT_EQ(e.Line(), 7u);
        EXPECT_STREQ(e.what(), "\"x1\" is an invalid float (file \"mixed.ini\", line 7)");
    }
    EXPECT_TRUE(test::SameTable(t, Before())); // a failed load changes nothing
}

TEST(Reader, OverflowAndConversionErrorsLeaveTheTableUntouched)
{
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"[RepChangeEffects]\ngroup = a\nevent = object_destruction, 1e39\n", "Floating point overflow"},
        {"[RepChangeEffects]\ngroup = a\nempathy_rate = a, 1,5\n", "\"1,5\" is an invalid float"},
        {"[RepChangeEffects]\ngroup = a\nevent = object_destruction, 1e99999\n", "Floating point overflow"},
    };
    for (const Case &c : cases) {
        GroupTable t = Before();
        try {
            LoadEmpathyText(c.text, t, "f");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError &e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.Line(), 3u);
        }
        EXPECT_TRUE(test::SameTable(t, Before()));
    }
}

TEST(Reader, ReloadingReplacesTheWholeTable)
{
    GroupTable t = Loaded("[RepChangeEffects]\ngroup = a\n[RepChangeEffects]\ngroup = b\n");
    ASSERT_TRUE(LoadEmpathyText("[RepChangeEffects]\ngroup = c\nevent = object_destruction, 2\n", t));
    ASSERT_EQ(t.GroupCount, 1u);
    EXPECT_EQ(t.Groups.size(), 1u);
    EXPECT_EQ(t.Groups[0].Empathy.size(), 1u);
    EXPECT_EQ(t.GetGroupName(0), "c");
}

TEST(Reader, TooManySectionsAreRefusedBeforeAllocating)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "[RepChangeEffects]\n";
    GroupTable t = Before();
    EXPECT_THROW(LoadEmpathyText(text, t, "huge.ini"), TooManyGroupsError);
    EXPECT_TRUE(test::SameTable(t, Before()));
}

TEST(ReaderFiles, NothingToReadGivesFalseAndLeavesTheTable)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("empty.ini"), "");
    for (const std::string &path : {dir.File("missing.ini"), dir.Path().string(), dir.File("empty.ini")}) {
        GroupTable t = Before();
        EXPECT_FALSE(LoadEmpathyFile(path, t)) << path;
        EXPECT_TRUE(test::SameTable(t, Before()));
    }
    test::WriteBytes(dir.File("one.ini"), "[RepChangeEffects]\ngroup = x\n");
    ASSERT_TRUE(LoadEmpathyFile(dir.File("one.ini")));
    EXPECT_EQ(GetGroupName(0), "x");
    ClearGroups();
}

#ifndef _WIN32 // POSIX users and permission bits
// A file this user may not read, and one in a folder this user may not enter:
// open errors that carry the system's reason, not "nothing to read".
TEST(ReaderFiles, FilesThisUserMayNotReadGiveOpenErrorsWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    test::TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    test::WriteBytes(dir.File("private.ini"), "[RepChangeEffects]\ngroup = x\n");
    ::chmod(dir.File("private.ini").c_str(), 0600);
    std::filesystem::create_directory(dir.File("closed"));
    test::WriteBytes(dir.File("closed/inside.ini"), "[RepChangeEffects]\ngroup = x\n");
    ::chmod(dir.File("closed").c_str(), 0700);

    std::vector<std::string> whats;
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::seteuid(nobody), 0);
    for (const std::string &path : {dir.File("private.ini"), dir.File("closed/inside.ini")}) {
        GroupTable t = Before();
        try {
            ReadEmpathyFile(path, t);
            whats.emplace_back("no error");
        } catch (const OpenError &e) {
            whats.emplace_back(e.what());
        }
    }
    ASSERT_EQ(::seteuid(0), 0);
    const std::string reason = std::strerror(EACCES);
    EXPECT_EQ(whats, (std::vector<std::string>{
                         "Unable to open file \"" + dir.File("private.ini") + "\": " + reason,
                         "Unable to open file \"" + dir.File("closed/inside.ini") + "\": " + reason}));
}
#endif

// A file that another program shortens or lengthens while it is read is an
// error that says so, and the table stays as it was. The file is changed
// between the reader's steps: after its size is taken, after its bytes are read.
TEST(ReaderFiles, AFileThatChangesSizeWhileReadIsAnError)
{
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the reader shares the file for reading only: no program can change it meanwhile";
#endif
    test::TempDir dir;
    const std::string path = dir.File("changing.ini");
    const std::string text = "[RepChangeEffects]\ngroup = a\nevent = object_destruction, 1\n"
                             "[RepChangeEffects]\ngroup = b\nevent = object_destruction, 2\n";
    struct Case {
        ReadStep step;
        std::size_t size; // what the file is cut or grown to
    };
    const Case cases[] = {{ReadStep::SizeTaken, 30}, {ReadStep::SizeTaken, text.size() + 12},
                          {ReadStep::SizeTaken, 0},  {ReadStep::BytesRead, 30},
                          {ReadStep::BytesRead, text.size() + 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.step == ReadStep::SizeTaken ? " after the size" : " after the bytes"));
        test::WriteBytes(path, text);
        SetReadStepHook([&](ReadStep step) {
            if (step == c.step)
                std::filesystem::resize_file(path, c.size);
        });
        GroupTable t = Before();
        try {
            ReadEmpathyFile(path, t);
            ADD_FAILURE() << "no error";
        } catch (const ChangedWhileReadError &e) {
            EXPECT_EQ(e.what(), "File \"" + path + "\" changed while it was read: " + std::to_string(text.size())
                                    + " bytes when reading began, " + std::to_string(c.size) + " at its end");
        }
        SetReadStepHook(nullptr);
        EXPECT_TRUE(test::SameTable(t, Before()));
    }
    // A large file, read in two halves at once, cut in its second half.
    std::string large = text;
    while (large.size() < (std::size_t{9} << 20))
        large += "; a comment line to make the file large\n";
    for (const std::size_t size : {large.size() - (std::size_t{1} << 20), large.size() + 1}) {
        test::WriteBytes(path, large);
        SetReadStepHook([&](ReadStep step) {
            if (step == ReadStep::SizeTaken)
                std::filesystem::resize_file(path, size);
        });
        GroupTable t = Before();
        EXPECT_THROW(ReadEmpathyFile(path, t), ChangedWhileReadError) << size;
        SetReadStepHook(nullptr);
        EXPECT_TRUE(test::SameTable(t, Before()));
    }

    // Unchanged, the same file loads.
    test::WriteBytes(path, text);
    GroupTable t;
    ASSERT_TRUE(LoadEmpathyFile(path, t));
    EXPECT_EQ(t.GetObjectDestruction(1), 2.0f);
}

// A group name or a bad number that is most of a large file is held whole:
// moved out of the file's bytes into the table or the error, the same from a
// file as from memory.
TEST(ReaderFiles, LongTextsAreHeldWhole)
{
    const std::string name(3 << 20, 'n'), number = "1" + std::string((3 << 20) - 2, '0') + "x";
    const std::string good = "[RepChangeEffects]\ngroup = " + name + "\n[RepChangeEffects]\ngroup = b\n"
                             "empathy_rate = " + name + ", 0.5\n";
    const std::string bad = "[RepChangeEffects]\ngroup = a\nevent = object_destruction, " + number + "\n";
    test::TempDir dir;
    test::WriteBytes(dir.File("good.ini"), good);
    test::WriteBytes(dir.File("bad.ini"), bad);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "from a file" : "from memory");
        GroupTable t;
        EXPECT_EQ(fromFile ? ReadEmpathyFile(dir.File("good.ini"), t) : ReadEmpathyText(good, t, "good.ini"),
                  LoadOutcome::Replaced);
        EXPECT_TRUE(t.GetGroupName(0) == name);
        EXPECT_EQ(t.GetGroupName(1), "b");
        EXPECT_EQ(t.GetEmpathy(1, 0), 0.5f);
        try {
            fromFile ? ReadEmpathyFile(dir.File("bad.ini"), t) : ReadEmpathyText(bad, t, "bad.ini");
            ADD_FAILURE() << "no error";
        } catch (const ConvertError &e) {
            EXPECT_TRUE(e.Message() == "\"" + number + "\" is an invalid float");
            EXPECT_EQ(e.Line(), 3u);
        }
        EXPECT_TRUE(t.GetGroupName(0) == name); // the failed load changed nothing
    }
}

#ifndef _WIN32 // FIFOs
// A FIFO is read as the stream it is, written in small pieces; a line break
// may come in two.
TEST(ReaderFiles, AFifoIsReadToItsEnd)
{
    test::TempDir dir;
    const std::string path = dir.File("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "[RepChangeEffects]\r\ngroup = g" + std::to_string(i) + "\r\nevent = object_destruction, "
                + std::to_string(i) + "\r\n";
    std::thread writer([&] {
        std::FILE *fifo = std::fopen(path.c_str(), "wb");
        for (std::size_t at = 0; at < text.size(); at += 997) {
            std::fwrite(text.data() + at, 1, std::min<std::size_t>(997, text.size() - at), fifo);
            std::fflush(fifo);
        }
        std::fclose(fifo);
    });
    GroupTable t;
    const LoadOutcome outcome = ReadEmpathyFile(path, t);
    writer.join();
    EXPECT_EQ(outcome, LoadOutcome::Replaced);
    EXPECT_TRUE(test::SameTable(t, Loaded(text)));
}
#endif

// Real files published by mod authors, beside the checkout; skipped when absent.
TEST(ReaderFiles, RealFilesLoadAndSurviveARoundTrip)
{
    struct Real {
        const char *name;
        std::uint32_t groups;
    };
    const Real files[] = {{"stock-55-groups.ini", 55},
                          {"six-decimals-55-groups.ini", 55},
                          {"mixed-styles-55-groups.ini", 55},
                          {"mod-60-groups-comments.ini", 60}};
    const std::string folder = VARNOLETH_REAL_FIXTURES;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real files at " << folder;
    for (const Real &r : files) {
        SCOPED_TRACE(r.name);
        GroupTable t;
        ASSERT_TRUE(LoadEmpathyFile(folder + "/" + r.name, t));
        EXPECT_EQ(t.GroupCount, r.groups);
        std::uint32_t nonZeroRates = 0;
        for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
            EXPECT_FALSE(t.GetGroupName(i).empty());
            for (std::uint32_t j = 0; j < t.GroupCount; ++j)
                nonZeroRates += t.GetEmpathy(i, j) != 0.0f;
        }
        EXPECT_GT(nonZeroRates, t.GroupCount);

        // Written and read back: the same text again.
        const std::string written = EmpathyText(t);
        const std::string again = EmpathyText(Loaded(written));
        EXPECT_EQ(written, again);
    }
}

// ---------------------------------------------------------------------------
// The reader indexes names once instead of comparing each rate line with every
// group. This checks it against the straightforward reading, line list and all,
// on random files full of repeated names, unnamed groups and bad numbers.

std::string_view Strip(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

// Returns the error message and sets its line, or "" when the text loaded.
std::string PlainRead(const std::string &text, GroupTable &out, std::uint64_t &errorLine)
{
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += text[i];
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    for (std::string &l : lines)
        l = std::string(Strip(l.substr(0, l.find(';'))));
    std::uint32_t n = 0;
    for (const std::string &l : lines)
        n += l == "[RepChangeEffects]";
    if (n == 0)
        return "";
    GroupTable t;
    t.Reset(n);
    auto entry = [](const std::string &l, std::string_view &k, std::string_view &v) {
        const std::size_t eq = l.find('=');
        if (eq == std::string::npos || eq == 0)
            return false;
        k = Strip(std::string_view(l).substr(0, eq));
        v = Strip(std::string_view(l).substr(eq + 1));
        return true;
    };
    int section = -1;
    std::string_view k, v;
    for (const std::string &l : lines) {
        if (l == "[RepChangeEffects]")
            ++section;
        else if (section >= 0 && entry(l, k, v) && k == "group")
            t.Groups[section].Name = v;
    }
    section = -1;
    errorLine = 0;
    try {
        for (const std::string &l : lines) {
            ++errorLine;
            if (l == "[RepChangeEffects]") {
                ++section;
                continue;
            }
            if (section < 0 || !entry(l, k, v))
                continue;
            const std::size_t comma = v.find(',');
            const std::string_view name = comma == std::string_view::npos ? "" : Strip(v.substr(0, comma));
            const std::string_view number = comma == std::string_view::npos ? v : Strip(v.substr(comma + 1));
            TGroup &g = t.Groups[section];
            if (k == "event") {
                if (name == "random_mission_success")
                    g.MissionSuccess = NarrowToSingle(TextToValue(number));
                else if (name == "random_mission_failure")
                    g.MissionFailure = NarrowToSingle(TextToValue(number));
                else if (name == "random_mission_abortion")
                    g.MissionAbortion = NarrowToSingle(TextToValue(number));
                else if (name == "object_destruction")
                    g.ObjectDestruction = NarrowToSingle(TextToValue(number));
            } else if (k == "empathy_rate") {
                for (std::uint32_t j = 0; j < n; ++j) {
                    if (t.Groups[j].Name == name)
                        g.Empathy[j] = NarrowToSingle(TextToValue(number));
                }
            }
        }
    } catch (const DataError &e) {
        return std::string(e.Message());
    }
    errorLine = 0;
    out = std::move(t);
    return "";
}

// Also checks that every way of loading gives the same: from a file, in parts
// read on several threads or one after another, and with a listener, which
// hears the same findings from memory and from the file, in one part and in
// parts that hold only a few findings at a time. A check, which keeps no
// table, fails and hears as a load does.
TEST(Reader, EveryWayOfLoadingGivesTheTablesAndErrorsOfComparingEveryName)
{
    std::mt19937 rng(20261216);
    const std::string longName(100, 'n'), blanks(90, ' '), zeros(300, '0');
    // Long names and comments take the scan over whole blocks of sixteen bytes.
    // Names of every length up to 16 and beyond, some differing only in the middle.
    const std::string names[] = {"a", "b", "a b", "", "c,d", "b", "a_group_name_long_enough_to_span_blocks",
                                 "x ; comment, with = signs and, commas that never count", "p=q",
                                 "a_group_name_long_enough_to_span_blocks", "grp_ab", "grp_xb", "group_ab", "group_ax",
                                 "group_abc_x_end1", "group_abd_x_end1", "li_n_grp_0", "li_n_grp_1", "ab_d", "ax_d",
                                 longName, longName + "x", longName + blanks + "tail", longName + ", " + longName};
    // Numbers longer than any block, valid and not: the shortest that is too long has 256 bytes.
    const std::string numbers[] = {"0.5", "-1", "7.", "x", "1e39", "0", "2e-3", "1,5", "", "0.123456", "0.123465",
                                   "-0.00012345678", "-0.00012345687", "1234", "1243", "0.400000",
                                   "0." + zeros.substr(0, 200) + "1", "1" + zeros.substr(0, 254),
                                   "1" + zeros.substr(0, 255), "0.5" + blanks + "x"};
    const std::string events[] = {"object_destruction", "random_mission_success", "random_mission_failure",
                                  "random_mission_abortion", "other", "", blanks + "object_destruction" + blanks};
    auto pick = [&](auto &array) { return array[rng() % std::size(array)]; };
    test::TempDir dir;
    const std::string path = dir.File("random.ini");
    int loaded = 0, failed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int lines = static_cast<int>(rng() % 40);
        for (int i = 0; i < lines; ++i) {
            switch (rng() % 9) {
            case 0: text += rng() % 4 == 0 ? blanks + "[RepChangeEffects]" + blanks : "[RepChangeEffects]"; break;
            case 1: text += "group = " + pick(names); break;
            case 2: text += "event = " + pick(events) + ", " + pick(numbers); break;
            case 3: text += "empathy_rate = " + pick(names) + ", " + pick(numbers); break;
            case 4: text += "empathy_rate = " + pick(numbers); break;
            case 5: text += std::string(rng() % 20, ' ') + "group = " + pick(names) + " ; padded"; break;
            case 6: text += blanks + "empathy_rate" + blanks + "=" + blanks + pick(names) + blanks + "," + pick(numbers); break;
            case 7: text += pick(names) + blanks + "= " + pick(numbers) + " ; " + longName; break;
            default: text += "; comment = with, marks"; break;
            }
            text += (rng() % 3 == 0) ? "\r\n" : "\n";
        }
        GroupTable expected = Before();
        std::uint64_t expectedLine = 0;
        const std::string expectedError = PlainRead(text, expected, expectedLine);
        SCOPED_TRACE(text);
        const test::LoadRecord plain = test::Record(text, "", Before(), false);
        EXPECT_EQ(plain.error, expectedError);
        EXPECT_EQ(plain.errorLine, expectedLine);
        EXPECT_TRUE(test::SameTable(plain.table, expected));

        ReadTuning tuning;
        tuning.parts = 1 + rng() % 4;
        tuning.bytesPerPart = 0;
        tuning.threads = rng() % 2 == 0;
        tuning.notesHeld = 1 + rng() % 3;
        test::WriteBytes(path, text);
        EXPECT_TRUE(test::Record(text, "", Before(), false, tuning) == plain) << "in parts from memory";
        EXPECT_TRUE(test::Record(text, path, Before(), false, tuning) == plain) << "in parts from a file";
        EXPECT_TRUE(test::CheckTellsWhatLoadTells(text, path, plain, false, tuning)) << "a check";

        // A listener changes nothing of the load, and hears its findings in line
        // order, the same from the file in parts as from memory in one part.
        ReadTuning onePart;
        onePart.parts = 1;
        const test::LoadRecord heard = test::Record(text, "", Before(), true, onePart);
        EXPECT_EQ(heard.error, plain.error);
        EXPECT_TRUE(test::SameTable(heard.table, plain.table));
        EXPECT_TRUE(test::Record(text, path, Before(), true, tuning) == heard)
            << tuning.parts << " parts holding " << tuning.notesHeld << " findings";
        EXPECT_TRUE(test::CheckTellsWhatLoadTells(text, "", heard, true, tuning)) << "a check, listened";
        std::uint64_t last = 0;
        for (const std::string &finding : heard.heard) {
            if (finding.starts_with("reading") || finding.starts_with("rate"))
                continue;
            const std::uint64_t line = std::stoull(finding);
            EXPECT_GE(line, std::max<std::uint64_t>(last, 1)) << finding;
            last = line;
        }
        (expectedError.empty() ? loaded : failed)++;
    }
    EXPECT_GT(loaded, 50); // both paths were really exercised
    EXPECT_GT(failed, 50);
}

// A listened load in parts hears, loads and fails exactly as a load in one
// part: the same findings in the same order, the same lines of the rates, the
// same table, the same error at the same line. Parts run on threads or one
// after another, and hold at most a few findings at a time or many. A check,
// which keeps no table, tells the same too.
TEST(Reader, ListenedLoadsInPartsTellWhatOnePartTells)
{
    std::size_t withFindings = 0, withParts = 0;
    for (const std::string &path : test::Corpus()) {
        SCOPED_TRACE(path);
        const std::string text = test::ReadBytes(path);
        ReadTuning onePart;
        onePart.parts = 1;
        const test::LoadRecord one = test::Record(text, path, Before(), true, onePart);
        withFindings += std::any_of(one.heard.begin(), one.heard.end(), [](const std::string &heard) {
            return !heard.starts_with("reading ") && !heard.starts_with("rate ");
        });
        for (const unsigned parts : {2u, 3u, 8u}) {
            for (const std::size_t held : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
                for (const bool threads : {true, false}) {
                    ReadTuning tuning;
                    tuning.parts = parts;
                    tuning.bytesPerPart = 0;
                    tuning.notesHeld = held;
                    tuning.threads = threads;
                    EXPECT_TRUE(test::Record(text, path, Before(), true, tuning) == one)
                        << parts << " parts holding " << held << " findings, threads " << threads;
                    EXPECT_TRUE(test::Record(text, "", Before(), true, tuning) == one) << "from memory";
                    EXPECT_TRUE(test::CheckTellsWhatLoadTells(text, path, one, true, tuning)) << "a check";
                }
            }
        }
        withParts += one.table.GroupCount >= 3;
    }
    EXPECT_GE(withParts, 4u); // files that really divide into parts
    EXPECT_GE(withFindings, 2u);
}

// A listener is called on the thread that called the reader only, whatever
// threads read the parts: a window hears on its own thread.
TEST(Reader, AListenerHearsOnTheCallingThreadOnly)
{
    class ThreadCheck : public ReadListener {
    public:
        void Noticed(const Finding &) override { Heard(); }
        void Reading(std::uint32_t) override { Heard(); }
        bool WantsRateLines() const override { return true; }
        void RateLines(std::vector<std::uint32_t>) override { Heard(); }
        void Heard()
        {
            ++calls;
            others += std::this_thread::get_id() != caller;
        }
        std::thread::id caller = std::this_thread::get_id();
        std::size_t calls = 0, others = 0;
    };
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "[RepChangeEffects]\ngroup = g" + std::to_string(i % 300) + "\nevnt = 1\nempathy_rate = g1, 0.1234567\n";
    for (const std::size_t held : {std::size_t{3}, std::size_t{0}}) {
        ReadTuning tuning;
        tuning.parts = 4;
        tuning.bytesPerPart = 0;
        tuning.notesHeld = held;
        ThreadCheck listener;
        GroupTable t;
        ASSERT_EQ(ReadEmpathyText(text, t, "t.ini", &listener, tuning), LoadOutcome::Replaced);
        EXPECT_GT(listener.calls, 800u);
        EXPECT_EQ(listener.others, 0u);
    }
}

} // namespace
