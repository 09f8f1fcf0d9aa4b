// The file functions on Linux and other POSIX systems.

#include "FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    info.links = static_cast<std::uint64_t>(st.st_nlink);
    info.owner = static_cast<std::uint32_t>(st.st_uid);
    info.group = static_cast<std::uint32_t>(st.st_gid);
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
    // Followed link by link, as open() follows them, so that a link to a file
    // not there yet gives the path where that file is to be made.
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) > target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::size_t slash = at.rfind('/');
            if (slash != std::string::npos)
                target.insert(0, at, 0, slash + 1);
        }
        at = std::move(target);
    }
    return path; // a loop: opening the path will say so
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

bool File::Reserve(std::uint64_t size, std::string &reason)
{
    const int fd = Fd(handle_);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size <= static_cast<std::uint64_t>(st.st_size))
        return true; // the file's own blocks, freed when it is emptied, hold the text
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        reason = Reason(EFBIG);
        return false;
    }
#ifdef __linux__
    // Blocks beyond the end, the length kept: nothing of the file changes.
    int error = 0;
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
        error = errno;
        if (error != EINTR)
            break;
        error = 0;
    }
#else
    // The length grows to size; it is given back on a failure.
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error != 0) {
        struct stat now{};
        if (::fstat(fd, &now) == 0 && now.st_size != st.st_size)
            static_cast<void>(::ftruncate(fd, st.st_size));
    }
#endif
    if (error == 0 || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
        return true; // reserved, or a file system that reserves nothing
    reason = Reason(error);
    return false;
}

bool File::Truncate(std::string &reason)
{
    if (::ftruncate(Fd(handle_), 0) == 0 && ::lseek(Fd(handle_), 0, SEEK_SET) == 0)
        return true;
    reason = Reason(errno);
    return false;
}

bool File::TakeOwnerAndMode(const PathInfo &of)
{
    const int fd = Fd(handle_);
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return false;
    const auto owner = static_cast<uid_t>(of.owner);
    const auto group = static_cast<gid_t>(of.group);
    if ((st.st_uid != owner || st.st_gid != group) && ::fchown(fd, owner, group) != 0)
        return false;
    // After the owner: giving a file away clears its set-id bits.
    if (::fchmod(fd, static_cast<mode_t>(of.permissions)) != 0 || ::fstat(fd, &st) != 0)
        return false;
    return st.st_uid == owner && st.st_gid == group && (st.st_mode & 07777) == of.permissions;
}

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

File CreateExclusive(const std::string &path, std::string &reason, CreateFailure &failure)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        reason = Reason(error);
        failure = error == EEXIST                                                              ? CreateFailure::Exists
                  : error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG ? CreateFailure::NotAllowed
                                                                                                : CreateFailure::Other;
        return File();
    }
    failure = CreateFailure::None;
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

namespace {

// N of "/dev/fd/N" or "/proc/self/fd/N", or -1.
int DescriptorNumber(std::string_view path)
{
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix) || path.size() == prefix.size() || path.size() > prefix.size() + 9)
            continue;
        int n = 0;
        for (char c : path.substr(prefix.size())) {
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return -1;
}

bool OpenForWriting(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace

File DescriptorNamedBy(const std::string &path, bool &named, std::string &reason)
{
    int fd = path == "/dev/stdin" ? 0 : path == "/dev/stdout" ? 1 : path == "/dev/stderr" ? 2 : DescriptorNumber(path);
    named = fd >= 0;
    if (!named) {
        // The same file as a descriptor open for writing (2>>log): not replaced
        // behind the shell's back, but written as the shell would write it.
        struct stat target{};
        if (::stat(path.c_str(), &target) != 0)
            return File();
        const int last = static_cast<int>(std::min<long>(::sysconf(_SC_OPEN_MAX), 4096));
        for (int d = 0; d < last && !named; ++d) {
            struct stat st{};
            named = OpenForWriting(d) && ::fstat(d, &st) == 0 && st.st_dev == target.st_dev
                    && st.st_ino == target.st_ino;
            fd = d;
        }
        return named ? File(fd, false) : File();
    }
    if (!OpenForWriting(fd)) {
        reason = Reason(EBADF); // not open, or open for reading only
        return File();
    }
    return File(fd, false);
}

File StandardInput() { return File(STDIN_FILENO, false); }

File StandardOutput() { return File(STDOUT_FILENO, false); }

// A terminal takes the UTF-8 bytes as they are.
void ShowMessagesOnConsole() {}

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

// The files to remove when a signal ends the program. The handler reads them
// as they are: the paths are written before their slot is marked as in use.
constexpr int Slots = 8;
char removedPaths[Slots][PATH_MAX];
std::atomic<bool> removedInUse[Slots];
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads these");

// Every signal that ends the program during a save by default: the keys
// (Ctrl-C, Ctrl-\), kill, a closed terminal, and a file size limit reached
// while writing.
constexpr int Watched[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ};
std::mutex watchMutex;
int watchers = 0;
struct sigaction before[std::size(Watched)];
bool installed[std::size(Watched)];

extern "C" void RemoveAndEnd(int signal)
{
    const int saved = errno;
    for (int i = 0; i < Slots; ++i) {
        if (removedInUse[i].load())
            ::unlink(removedPaths[i]);
    }
    // The default action, so that the program ends as the signal says (and
    // its parent sees which); the signal stays blocked until this returns.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = saved;
}

// The whole pages inside [data, data + size), or an empty range.
std::pair<char *, std::size_t> WholePages(char *data, std::size_t size, std::uintptr_t pageSize)
{
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(pageSize - 1);
    return {reinterpret_cast<char *>(begin), end > begin ? end - begin : 0};
}

} // namespace

RemovedIfInterrupted::RemovedIfInterrupted(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return;
    std::lock_guard lock(watchMutex);
    for (int i = 0; i < Slots && slot_ < 0; ++i) {
        if (!removedInUse[i].load()) {
            std::memcpy(removedPaths[i], path.c_str(), path.size() + 1);
            removedInUse[i].store(true);
            slot_ = i;
        }
    }
    if (slot_ < 0 || watchers++ > 0)
        return;
    struct sigaction handler{};
    handler.sa_handler = RemoveAndEnd;
    ::sigemptyset(&handler.sa_mask);
    for (int signal : Watched)
        ::sigaddset(&handler.sa_mask, signal);
    for (std::size_t k = 0; k < std::size(Watched); ++k) {
        // Only where the signal would end the program: one it ignores (nohup)
        // or handles must stay so.
        installed[k] = ::sigaction(Watched[k], nullptr, &before[k]) == 0 && (before[k].sa_flags & SA_SIGINFO) == 0
                       && before[k].sa_handler == SIG_DFL && ::sigaction(Watched[k], &handler, nullptr) == 0;
    }
}

RemovedIfInterrupted::~RemovedIfInterrupted()
{
    if (slot_ < 0)
        return;
    std::lock_guard lock(watchMutex);
    removedInUse[slot_].store(false);
    if (--watchers > 0)
        return;
    for (std::size_t k = 0; k < std::size(Watched); ++k) {
        if (installed[k])
            ::sigaction(Watched[k], &before[k], nullptr);
    }
}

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

char *AllocateInLargePages(std::size_t size)
{
    if (size > std::numeric_limits<std::size_t>::max() - LargePageSize)
        return nullptr;
    const std::size_t whole = (size + LargePageSize - 1) / LargePageSize * LargePageSize;
    void *data = nullptr;
    if (::posix_memalign(&data, LargePageSize, whole) != 0)
        return nullptr;
    PreferLargePages(static_cast<char *>(data), whole);
    return static_cast<char *>(data);
}

// glibc 2.33 has mallinfo2; the system, a way to put pages in place at once.
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
#if __GLIBC_PREREQ(2, 33)
#define VARNOLETH_PREPARES_ALLOCATIONS 1
#endif
#endif

void PrepareAllocations(std::size_t bytes)
{
#ifdef VARNOLETH_PREPARES_ALLOCATIONS
    // glibc makes a block of at least its mmap threshold (128 KiB at first)
    // a mapping of its own. Freeing such a block raises the threshold to the
    // block's size, up to this, and the trim threshold to twice that: the
    // blocks made after it come from the thread's arena, and stay there once
    // given back.
    constexpr std::size_t MostAtOnce = 4 * 1024 * 1024 * sizeof(long);
    constexpr std::size_t Least = std::size_t{64} << 10; // a few pages: not worth the calls
    if (bytes < Least)
        return;
    std::vector<void *> blocks;
    try {
        blocks.reserve(bytes / MostAtOnce + 1);
    } catch (const std::bad_alloc &) {
        return;
    }
    for (std::size_t left = bytes; left >= Least;) {
        const std::size_t size = std::min(left, MostAtOnce);
        void *volatile raising = std::malloc(size); // volatile: the pair is made, not optimised away
        std::free(raising);
        const std::size_t mappedBefore = ::mallinfo2().hblkhd;
        void *block = std::malloc(size);
        if (block == nullptr)
            break;
        blocks.push_back(block);
        if (::mallinfo2().hblkhd != mappedBefore)
            break; // a mapping of its own after all: it would go with its pages
        PreferLargePages(static_cast<char *>(block), size);
        const auto [pages, length] = WholePages(static_cast<char *>(block), size,
                                                static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
        if (length > 0)
            ::madvise(pages, length, MADV_POPULATE_WRITE); // a hint: where refused, pages come at first touch
        left -= size;
    }
    for (void *block : blocks)
        std::free(block);
#else
    (void)bytes;
#endif
}

void ReleasePages(char *data, std::size_t size)
{
    const auto [pages, length] = WholePages(data, size, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
    if (length > 0)
        ::madvise(pages, length, MADV_DONTNEED);
}

} // namespace varnoleth::fs
