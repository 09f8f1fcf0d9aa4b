// Where a save may write: a file this user may not write is refused, and what
// is no regular file (a FIFO, a device, a link to one) is written into, never
// replaced.

#include "format/EmpathyFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace varnoleth;

namespace {

GroupTable Sample()
{
    GroupTable t;
    t.AddGroup("li_n_grp");
    t.AddGroup("li_p_grp");
    t.SetEmpathy(0, 1, 0.35f);
    return t;
}

#ifndef _WIN32 // FIFOs, device nodes, POSIX users and permission bits
bool IsKind(const std::string &path, mode_t kind)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// A FIFO, and a symbolic link to it (as /dev/stdout leads to a pipe): the text
// flows through to the reader and the FIFO stays where it was.
TEST(SaveTargets, FifoIsWrittenIntoNotReplaced)
{
    test::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string link = dir.File("link");
    std::filesystem::create_symlink(fifo, link);
    for (const std::string &target : {fifo, link}) {
        SCOPED_TRACE(target);
        std::string received;
        std::thread reader([&] {
            std::ifstream in(fifo, std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            received = all.str();
        });
        SaveEmpathyFile(target, Sample());
        reader.join();
        EXPECT_EQ(received, EmpathyText(Sample()));
        EXPECT_TRUE(IsKind(fifo, S_IFIFO));
    }
    EXPECT_TRUE(IsKind(link, S_IFLNK));
}

// Device nodes made here (needs root): the null device takes the text, the full
// device fails with the write error and the system's reason; both stay devices.
TEST(SaveTargets, DeviceNodesAreWrittenIntoNotReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs root";
    test::TempDir dir;
    const std::string null = dir.File("null");
    const std::string full = dir.File("full");
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);

    SaveEmpathyFile(null, Sample());
    EXPECT_TRUE(IsKind(null, S_IFCHR));
    try {
        SaveEmpathyFile(full, Sample());
        ADD_FAILURE() << "no error";
    } catch (const WriteError &e) {
        EXPECT_EQ(e.Message(), "Stream write error");
        EXPECT_FALSE(e.Reason().empty());
    }
    EXPECT_TRUE(IsKind(full, S_IFCHR));
}

// A root-owned read-only file in a folder everyone may write to: another user
// could replace it by renaming over it, but a save refuses, and the file stays.
TEST(SaveTargets, FileTheUserMayNotWriteIsRefusedAndLeftAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    test::TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const std::string path = dir.File("empathy.ini");
    const std::string old = "[RepChangeEffects]\r\ngroup = precious\r\n";
    test::WriteBytes(path, old);
    ::chmod(path.c_str(), 0444);

    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::seteuid(nobody), 0);
    std::string message, reason;
    try {
        SaveEmpathyFile(path, Sample());
    } catch (const CreateError &e) {
        message = e.Message();
        reason = e.Reason();
    }
    ASSERT_EQ(::seteuid(0), 0);

    EXPECT_EQ(message, "Unable to create file \"" + path + "\"");
    EXPECT_EQ(reason, std::strerror(EACCES));
    EXPECT_EQ(test::ReadBytes(path), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind
}

#endif

TEST(SaveTargets, FailuresToCreateCarryTheSystemsReason)
{
    test::TempDir dir;
    struct Case {
        std::string path;
        int error;
    };
    std::filesystem::create_directory(dir.File("folder.ini"));
    const Case cases[] = {
        {dir.File("no/such/folder/empathy.ini"), ENOENT},
        {dir.File("folder.ini"), EISDIR},
    };
    for (const Case &c : cases) {
        try {
            SaveEmpathyFile(c.path, Sample());
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const CreateError &e) {
            EXPECT_EQ(e.Reason(), std::strerror(c.error));
            EXPECT_EQ(std::string(e.what()), std::string(e.Message()) + ": " + std::strerror(c.error));
        }
    }
}

} // namespace
