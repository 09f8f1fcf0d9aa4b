// The file functions on Linux and other POSIX systems.

#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace varnoleth::fs {

namespace {

std::string Reason(int error) { return std::strerror(error); }

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Runs a read again while the system interrupts it; false with the reason on failure.
template <typename Read>
bool Retried(Read read, std::size_t &got, std::string &reason)
{
    for (;;) {
        const ssize_t r = read();
        if (r >= 0) {
            got = static_cast<std::size_t>(r);
            return true;
        }
        if (errno != EINTR) {
            reason = Reason(errno);
            return false;
        }
    }
}

PathInfo InfoOf(const struct stat &st)
{
    PathInfo info;
    info.permissions = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
        info.kind = PathKind::Regular;
        info.size = static_cast<std::uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        info.kind = PathKind::Directory;
    } else {
        info.kind = PathKind::Other;
    }
    return info;
}

} // namespace

PathInfo Examine(const std::string &path)
{
    PathInfo info;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            info.kind = PathKind::Missing;
        } else {
            info.kind = PathKind::Unknown;
            info.error = Reason(errno);
        }
        return info;
    }
    return InfoOf(st);
}

std::string ResolveLinks(const std::string &path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

bool MayWrite(const std::string &path, std::string &reason)
{
    // The effective ids decide, as they do when the file is opened.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return true;
    reason = Reason(errno);
    return false;
}

File::~File()
{
    if (owned_ && handle_ >= 0)
        ::close(Fd(handle_));
}

File::File(File &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false))
{
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (owned_ && handle_ >= 0)
            ::close(Fd(handle_));
        handle_ = std::exchange(other.handle_, -1);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

bool File::IsOpen() const noexcept { return handle_ >= 0; }

bool File::Read(char *buffer, std::size_t n, std::size_t &got, std::string &reason)
{
    return Retried([&] { return ::read(Fd(handle_), buffer, n); }, got, reason);
}

bool File::ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &reason)
{
    return Retried([&] { return ::pread(Fd(handle_), buffer, n, static_cast<off_t>(offset)); }, got, reason);
}

PathInfo File::Info() const
{
    PathInfo info;
    struct stat st{};
    if (::fstat(Fd(handle_), &st) != 0) {
        info.kind = PathKind::Unknown;
        info.error = Reason(errno);
        return info;
    }
    return InfoOf(st);
}

bool File::Rewind() { return ::lseek(Fd(handle_), 0, SEEK_SET) == 0; }

bool File::Write(std::string_view text, std::string &reason)
{
    const char *p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd(handle_), p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = Reason(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
#ifdef __linux__
    // The disk starts on what is written while the rest is made, so the flush
    // that ends a save waits for less. Only a hint: nothing waits for it, and
    // where it does not apply (a pipe, a device) it changes nothing.
    if (text.size() >= (std::size_t{1} << 19))
        ::sync_file_range(Fd(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return true;
}

bool File::Sync(std::string &reason)
{
    if (::fdatasync(Fd(handle_)) == 0)
        return true;
    reason = Reason(errno);
    return false;
}

void File::SetPermissions(unsigned permissions) { ::fchmod(Fd(handle_), permissions); }

bool File::Close(std::string &reason)
{
    const std::intptr_t handle = std::exchange(handle_, -1);
    if (!std::exchange(owned_, false) || handle < 0)
        return true;
    if (::close(Fd(handle)) == 0)
        return true;
    reason = Reason(errno);
    return false;
}

File OpenForReading(const std::string &path, std::string &reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = Reason(errno);
        return File();
    }
    return File(fd, true);
}

File CreateExclusive(const std::string &path, std::string &reason, bool &exists)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        reason = Reason(errno);
        return File();
    }
    return File(fd, true);
}

File OpenForWritingInPlace(const std::string &path, std::string &reason)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = Reason(errno);
        return File();
    }
    return File(fd, true);
}

bool IsStandardOutput(const std::string &path)
{
    struct stat target{}, out{};
    return ::stat(path.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && target.st_dev == out.st_dev
           && target.st_ino == out.st_ino;
}

File StandardInput() { return File(STDIN_FILENO, false); }

File StandardOutput() { return File(STDOUT_FILENO, false); }

bool Rename(const std::string &from, const std::string &to, std::string &reason)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    reason = Reason(errno);
    return false;
}

void Remove(const std::string &path) { ::unlink(path.c_str()); }

void SyncFolderOf(const std::string &path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::size_t FileNameStart(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

namespace {

// The whole pages inside [data, data + size), or an empty range.
std::pair<char *, std::size_t> WholePages(char *data, std::size_t size, std::uintptr_t pageSize)
{
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(pageSize - 1);
    return {reinterpret_cast<char *>(begin), end > begin ? end - begin : 0};
}

} // namespace

void PreferLargePages(char *data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    const auto [pages, length] = WholePages(data, size, std::uintptr_t{2} << 20);
    if (length > 0)
        ::madvise(pages, length, MADV_HUGEPAGE); // a hint: where it is refused, 4 KiB pages serve
#else
    (void)data;
    (void)size;
#endif
}

void ReleasePages(char *data, std::size_t size)
{
    const auto [pages, length] = WholePages(data, size, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
    if (length > 0)
        ::madvise(pages, length, MADV_DONTNEED);
}

} // namespace varnoleth::fs
