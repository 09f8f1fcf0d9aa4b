// Where a save may write: a file this user may not write is refused; what is
// no regular file (a FIFO, a device, a link to one) is written into, never
// replaced; a path naming one of the process's descriptors is written through
// it; and a regular file stays what it was: replaced safely where that keeps
// its owner, group, mode and names, written in place where it would not.

#include "files/SafeWrite.h"
#include "format/EmpathyFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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

struct stat StatOf(const std::string &path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::size_t FilesIn(const test::TempDir &dir)
{
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    return files;
}

// A descriptor the process has open (as a shell's redirection leaves it) is
// written through, at its place: appended to where it appends, never replaced.
TEST(SaveTargets, DescriptorPathsAreWrittenThroughTheDescriptor)
{
    test::TempDir dir;
    const std::string log = dir.File("log.txt");
    const std::string text = EmpathyText(Sample());
    for (const char *form : {"/dev/fd/", "/proc/self/fd/", ""}) {
        SCOPED_TRACE(form);
        test::WriteBytes(log, "old line\n");
        const ino_t inode = StatOf(log).st_ino;
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // By the descriptor's number, or by the very file's path (2>>log.txt).
        SaveEmpathyFile(*form != '\0' ? form + std::to_string(fd) : log, Sample());
        ::close(fd);
        EXPECT_EQ(test::ReadBytes(log), "old line\n" + text);
        EXPECT_EQ(StatOf(log).st_ino, inode);
    }
    // A pipe, by its number.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    });
    SaveEmpathyFile("/dev/fd/" + std::to_string(ends[1]), Sample());
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received, text);
    // A descriptor that is not open, or open for reading only, is refused.
    const int readOnly = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    for (const std::string &path : {"/dev/fd/" + std::to_string(readOnly), std::string("/dev/fd/999")}) {
        try {
            SaveEmpathyFile(path, Sample());
            ADD_FAILURE() << "no error for " << path;
        } catch (const CreateError &e) {
            EXPECT_EQ(e.Reason(), std::strerror(EBADF));
        }
    }
    ::close(readOnly);
    EXPECT_EQ(test::ReadBytes(log), "old line\n" + text);
}

// A link to a file not there yet, through another link, and relative to the
// link's own folder: the file is made where the links lead, and they stay.
TEST(SaveTargets, ADanglingLinkLeadsToTheFileItNames)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink("../made.ini", dir.File("sub/last"));
    std::filesystem::create_symlink("sub/last", dir.File("first"));
    SaveEmpathyFile(dir.File("first"), Sample());
    EXPECT_EQ(test::ReadBytes(dir.File("made.ini")), EmpathyText(Sample()));
    EXPECT_TRUE(IsKind(dir.File("first"), S_IFLNK));
    EXPECT_TRUE(IsKind(dir.File("sub/last"), S_IFLNK));
    EXPECT_TRUE(IsKind(dir.File("made.ini"), S_IFREG));
}

// A file with a second name is written in place: both names keep meaning one file.
TEST(SaveTargets, AFileWithASecondNameIsWrittenInPlace)
{
    test::TempDir dir;
    const std::string one = dir.File("one.ini"), two = dir.File("two.ini");
    test::WriteBytes(one, std::string(100000, 'x')); // longer than the new text: emptied first
    ASSERT_EQ(::link(one.c_str(), two.c_str()), 0);
    ::chmod(one.c_str(), 0640);
    SaveEmpathyFile(one, Sample());
    EXPECT_EQ(test::ReadBytes(two), EmpathyText(Sample()));
    EXPECT_EQ(StatOf(one).st_ino, StatOf(two).st_ino);
    EXPECT_EQ(StatOf(one).st_nlink, 2u);
    EXPECT_EQ(StatOf(one).st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir), 2u);
}

// The administrator saving another user's file: it is still that user's, with
// its group and mode, and it was replaced safely (a new file took its place).
TEST(SaveTargets, AnotherUsersFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    test::TempDir dir;
    const std::string path = dir.File("theirs.ini");
    test::WriteBytes(path, "old");
    constexpr uid_t nobody = 65534;
    constexpr gid_t group = 65534;
    ASSERT_EQ(::chown(path.c_str(), nobody, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const ino_t before = StatOf(path).st_ino;
    SaveEmpathyFile(path, Sample());
    const struct stat after = StatOf(path);
    EXPECT_EQ(test::ReadBytes(path), EmpathyText(Sample()));
    EXPECT_EQ(after.st_uid, nobody);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_NE(after.st_ino, before); // the safe way: the text was whole before it took the name
    EXPECT_EQ(FilesIn(dir), 1u);
}

// Where a new file could not be what the old one was, the old one is written
// in place: a file this user may write but not own, and a writable file in a
// folder that takes no new file.
TEST(SaveTargets, WhereARenameWouldChangeTheFileItIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    test::TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const std::string roots = dir.File("roots.ini");
    test::WriteBytes(roots, "old");
    ::chmod(roots.c_str(), 0666);
    std::filesystem::create_directory(dir.File("closed"));
    const std::string closed = dir.File("closed/open.ini");
    test::WriteBytes(closed, "old");
    ::chmod(closed.c_str(), 0666);
    ::chmod(dir.File("closed").c_str(), 0555);
    const ino_t rootsInode = StatOf(roots).st_ino, closedInode = StatOf(closed).st_ino;

    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::seteuid(nobody), 0);
    std::string failure;
    try {
        SaveEmpathyFile(roots, Sample());
        SaveEmpathyFile(closed, Sample());
    } catch (const DataError &e) {
        failure = e.what();
    }
    ASSERT_EQ(::seteuid(0), 0);
    ::chmod(dir.File("closed").c_str(), 0755);

    EXPECT_EQ(failure, "");
    for (const std::string &path : {roots, closed}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::ReadBytes(path), EmpathyText(Sample()));
        EXPECT_EQ(StatOf(path).st_uid, 0u);
    }
    EXPECT_EQ(StatOf(roots).st_ino, rootsInode);
    EXPECT_EQ(StatOf(closed).st_ino, closedInode);
    EXPECT_EQ(FilesIn(dir), 2u); // roots.ini and the folder: no temporary file left
}

// Ctrl-C, SIGTERM or SIGHUP while a save writes its temporary file: the
// program ends by the signal, the target is as it was, and the temporary file
// is gone. The save runs in a child process that stops halfway through its text.
TEST(SaveTargets, ASignalDuringASaveRemovesTheTemporaryFile)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        const std::string path = dir.File("empathy.ini");
        test::WriteBytes(path, "precious");
        int halfway[2];
        ASSERT_EQ(::pipe(halfway), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            WriteFileSafely(path, [&](TextSink &sink) {
                sink.Write(std::string(1 << 20, 'x'));
                const char ready = 1;
                (void)!::write(halfway[1], &ready, 1);
                for (;;)
                    ::pause();
            });
            ::_exit(0);
        }
        char ready = 0;
        ASSERT_EQ(::read(halfway[0], &ready, 1), 1);
        EXPECT_EQ(FilesIn(dir), 2u); // the target and the temporary file
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(halfway[0]);
        ::close(halfway[1]);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(test::ReadBytes(path), "precious");
        EXPECT_EQ(FilesIn(dir), 1u);
    }
}

// A failed write names the file it was writing.
TEST(SaveTargets, AWriteErrorNamesTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs root";
    test::TempDir dir;
    const std::string full = dir.File("full");
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    try {
        SaveEmpathyFile(full, Sample());
        ADD_FAILURE() << "no error";
    } catch (const WriteError &e) {
        EXPECT_EQ(e.File(), full);
        EXPECT_EQ(std::string(e.what()), "Stream write error: " + std::string(std::strerror(ENOSPC)) + " (file \"" + full + "\")");
    }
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
