#include "format/EmpathyFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <random>
#include <set>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace varnoleth;
using test::CrLfLines;
using test::Loaded;

namespace {

TEST(Writer, TwoGroupsGiveTheExactLayout)
{
    GroupTable t;
    t.AddGroup("A");
    t.AddGroup("B");
    t.SetObjectDestruction(0, -1.0f);
    t.SetEmpathy(0, 1, -0.1f);
    t.SetEmpathy(0, 0, 0.9f); // towards itself: never written
    EXPECT_EQ(EmpathyText(t), CrLfLines({"[RepChangeEffects]", "group = A", "event = object_destruction, -1",
                                         "event = random_mission_success, 0", "event = random_mission_failure, 0",
                                         "event = random_mission_abortion, 0", "empathy_rate = B, -0.1",
                                         "[RepChangeEffects]", "group = B", "event = object_destruction, 0",
                                         "event = random_mission_success, 0", "event = random_mission_failure, 0",
                                         "event = random_mission_abortion, 0", "empathy_rate = A, 0"}));
}

TEST(Writer, UnnamedGroupsAreLeftOutAndOneGroupHasSixLines)
{
    GroupTable t;
    EXPECT_EQ(EmpathyText(t), "");
    t.AddGroup("");
    EXPECT_EQ(EmpathyText(t), "");

    t.AddGroup("solo");
    const std::string one = EmpathyText(t);
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 6);
    EXPECT_EQ(one.substr(one.size() - 2), "\r\n");

    t.AddGroup("other");
    t.SetEmpathy(1, 0, 0.5f); // towards the unnamed group: not written
    t.SetEmpathy(1, 2, 0.25f);
    const GroupTable back = Loaded(EmpathyText(t));
    ASSERT_EQ(back.GroupCount, 2u); // the indexes behind the unnamed group close up
    EXPECT_EQ(back.GetGroupName(0), "solo");
    EXPECT_EQ(back.GetEmpathy(0, 1), 0.25f);
}

TEST(Writer, RepeatedNamesAreBothWrittenButTheirRatesMerge)
{
    GroupTable t;
    t.AddGroup("x");
    t.AddGroup("x");
    t.AddGroup("y");
    t.SetEmpathy(2, 0, 1.0f);
    t.SetEmpathy(2, 1, 2.0f);
    const std::string text = EmpathyText(t);
    EXPECT_NE(text.find("empathy_rate = x, 1\r\nempathy_rate = x, 2\r\n"), std::string::npos);
    const GroupTable back = Loaded(text);
    EXPECT_EQ(back.GetEmpathy(2, 0), 2.0f);
    EXPECT_EQ(back.GetEmpathy(2, 1), 2.0f);
}

TEST(Writer, ValuesBeyondSixDecimalsAreStillWrittenAndReadBack)
{
    GroupTable t;
    t.AddGroup("big");
    t.AddGroup("small");
    t.SetObjectDestruction(0, 9223373062144.0f);
    t.SetMissionSuccess(0, 1e20f);
    t.SetMissionFailure(0, -3.4e38f);
    t.SetEmpathy(0, 1, 0.0000004f); // rounds to 0 in the file
    const std::string text = EmpathyText(t);
    EXPECT_NE(text.find("event = random_mission_success, 1.00000002004088E20\r\n"), std::string::npos);
    const GroupTable back = Loaded(text);
    EXPECT_EQ(back.GetObjectDestruction(0), 9223373062144.0f);
    EXPECT_EQ(back.GetMissionSuccess(0), 1e20f);
    EXPECT_EQ(back.GetMissionFailure(0), -3.4e38f);
    EXPECT_EQ(back.GetEmpathy(0, 1), 0.0f);
}

// Each rate line names its group whole, whatever the length of the name,
// short or long beside the start of the line ("empathy_rate = " and ", ").
TEST(Writer, RateLinesNameTheirGroupWhateverItsLength)
{
    GroupTable t;
    for (std::size_t length = 1; length <= 40; ++length)
        t.AddGroup(std::string(length - 1, 'n') + static_cast<char>('A' + length % 26));
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        for (std::uint32_t j = 0; j < t.GroupCount; ++j)
            t.SetEmpathy(i, j, static_cast<float>(j) / 8.0f);
    }
    const std::string text = EmpathyText(t);
    std::string expected;
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        expected += "[RepChangeEffects]\r\ngroup = " + t.GetGroupName(i) + "\r\n";
        for (const char *event : {"object_destruction", "random_mission_success", "random_mission_failure",
                                  "random_mission_abortion"})
            expected += std::string("event = ") + event + ", 0\r\n";
        for (std::uint32_t j = 0; j < t.GroupCount; ++j) {
            if (j != i)
                expected += "empathy_rate = " + t.GetGroupName(j) + ", " + ValueToText(static_cast<float>(j) / 8.0f) + "\r\n";
        }
    }
    EXPECT_EQ(text, expected);
}

class WriterFiles : public ::testing::Test {
protected:
    static GroupTable Sample()
    {
        GroupTable t;
        t.AddGroup("li_n_grp");
        t.AddGroup("li_p_grp");
        t.SetEmpathy(0, 1, 0.35f);
        return t;
    }
    // The folder holds exactly these names: no temporary file was left behind.
    void ExpectOnlyFiles(std::set<std::string> names)
    {
        std::set<std::string> present;
        for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
            present.insert(entry.path().filename().string());
        EXPECT_EQ(present, names);
    }
    test::TempDir dir;
};

TEST_F(WriterFiles, SaveReplacesTheFileAndKeepsItsPermissions)
{
    const std::string path = dir.File("empathy.ini");
    test::WriteBytes(path, "old content that is much longer than nothing at all");
#ifndef _WIN32 // Windows files have no permission bits
    ::chmod(path.c_str(), 0640);
#endif
    SaveEmpathyFile(path, Sample());
    EXPECT_EQ(test::ReadBytes(path), EmpathyText(Sample()));
#ifndef _WIN32
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif

    SaveEmpathyFile(path, GroupTable()); // an empty table empties the file
    EXPECT_EQ(test::ReadBytes(path), "");
    ExpectOnlyFiles({"empathy.ini"});
}

#ifndef _WIN32 // symbolic links need a privilege on Windows, and MinGW's library makes none
TEST_F(WriterFiles, SaveThroughALinkReplacesTheLinkedFile)
{
    const std::string real = dir.File("real.ini");
    const std::string link = dir.File("link.ini");
    test::WriteBytes(real, "old");
    std::filesystem::create_symlink(real, link);
    SaveEmpathyFile(link, Sample());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadBytes(real), EmpathyText(Sample()));
}
#endif

TEST_F(WriterFiles, ProcessWideTableIsSaved)
{
    ClearGroups();
    AddGroup("g");
    SetMissionAbortion(0, 0.5f);
    SaveEmpathyFile(dir.File("e.ini"));
    EXPECT_EQ(Loaded(test::ReadBytes(dir.File("e.ini"))).GetMissionAbortion(0), 0.5f);
    ClearGroups();
}

TEST_F(WriterFiles, FileThatCannotBeCreatedIsReportedWithItsPath)
{
    const std::string path = dir.File("no/such/folder/empathy.ini");
    try {
        SaveEmpathyFile(path, Sample());
        FAIL() << "no error";
    } catch (const CreateError &e) {
        EXPECT_EQ(e.Message(), "Unable to create file \"" + path + "\"");
    }
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_THROW(SaveEmpathyFile(dir.File("folder.ini"), Sample()), CreateError);
    ExpectOnlyFiles({"folder.ini"});
}

#ifndef _WIN32 // the size limit that makes the write fail is POSIX's
TEST_F(WriterFiles, FailedWriteLeavesTheOldFileByteForByte)
{
    const std::string path = dir.File("empathy.ini");
    const std::string old = "[RepChangeEffects]\r\ngroup = precious\r\n";
    test::WriteBytes(path, old);

    // A file size limit makes the write fail part-way, as a full disk would;
    // a large text is written on a thread of its own, and fails the same way.
    for (int groups : {50, 600}) {
        GroupTable big;
        for (int i = 0; i < groups; ++i)
            big.AddGroup("group_" + std::to_string(i));
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            SaveEmpathyFile(path, big);
            ADD_FAILURE() << "no error";
        } catch (const WriteError &e) {
            EXPECT_EQ(e.Message(), "Stream write error");
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);

        EXPECT_EQ(test::ReadBytes(path), old);
        ExpectOnlyFiles({"empathy.ini"});
    }
}
#endif

// The text of a large table is made on two threads, run by run: the same text
// as made line by line, and a value that has no text stops the save whichever
// thread meets it, leaving the file as it was. The first groups' rates repeat a
// few values (each made once and then taken again), the others hardly repeat.
TEST_F(WriterFiles, LargeTablesGiveTheTextOfEveryLineInOrder)
{
    std::mt19937 rng(5);
    const float repeated[] = {0.0f, -0.0f, 0.05f, -0.4f, 0.123456f, 1e20f, 1e-7f, -9223373062144.0f, 0.35f};
    GroupTable big;
    for (int i = 0; i < 600; ++i)
        big.AddGroup(i % 7 == 3 ? "" : "g" + std::string(rng() % 20, 'x') + std::to_string(i));
    for (std::uint32_t i = 0; i < big.GroupCount; ++i) {
        big.SetObjectDestruction(i, static_cast<float>(rng() % 2001) / 1000.0f - 1.0f);
        for (std::uint32_t j = 0; j < big.GroupCount; ++j)
            big.SetEmpathy(i, j, i < 300 ? repeated[rng() % std::size(repeated)]
                                         : static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000) / 1e6f);
    }
    std::string expected;
    for (std::uint32_t i = 0; i < big.GroupCount; ++i) {
        const std::string &name = big.GetGroupName(i);
        if (name.empty())
            continue;
        expected += "[RepChangeEffects]\r\ngroup = " + name + "\r\n";
        expected += "event = object_destruction, " + ValueToText(big.GetObjectDestruction(i)) + "\r\n";
        for (const char *event : {"random_mission_success", "random_mission_failure", "random_mission_abortion"})
            expected += std::string("event = ") + event + ", 0\r\n";
        for (std::uint32_t j = 0; j < big.GroupCount; ++j) {
            if (j != i && !big.GetGroupName(j).empty())
                expected += "empathy_rate = " + big.GetGroupName(j) + ", " + ValueToText(big.GetEmpathy(i, j)) + "\r\n";
        }
    }
    ASSERT_GT(expected.size(), std::size_t{8} << 20); // large enough for two threads
    EXPECT_TRUE(EmpathyText(big) == expected);
    const std::string path = dir.File("big.ini");
    SaveEmpathyFile(path, big);
    EXPECT_TRUE(test::ReadBytes(path) == expected);

    for (std::uint32_t late : {40u, 41u, 590u}) { // in the runs of either thread
        GroupTable broken = big;
        broken.SetEmpathy(late, 0, std::numeric_limits<float>::infinity());
        EXPECT_THROW(SaveEmpathyFile(path, broken), InvalidOperationError);
        EXPECT_TRUE(test::ReadBytes(path) == expected);
    }
    ExpectOnlyFiles({"big.ini"});
}

} // namespace
