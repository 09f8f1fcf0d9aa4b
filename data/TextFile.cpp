#include "TextFile.h"

#include "DataErrors.h"
#include "Descriptor.h"

#include <atomic>
#include <utility>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnoleth {

namespace {

bool WriteAll(int fd, std::string_view text)
{
    const char *p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string ResolveLink(const std::string &path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path; // a dangling link is replaced like a missing file
    return resolved;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryName(const std::string &target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + base + ".varnoleth-" + std::to_string(::getpid()) + "-"
           + std::to_string(counter.fetch_add(1));
}

} // namespace

namespace {

// Writes every piece to the temporary file; the first failure is kept.
class DescriptorSink : public TextSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    void Write(std::string_view piece) override { ok_ = ok_ && WriteAll(fd_, piece); }
    bool Ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = true;
};

} // namespace

void ReplaceFileAtomically(const std::string &path, const std::function<void(TextSink &)> &produce)
{
    const std::string target = ResolveLink(path);

    struct stat existing{};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw CreateError(path);

    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = TemporaryName(target);
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0)
        throw CreateError(path);
    Descriptor fd(raw);

    auto discard = [&] {
        ::close(fd.release());
        ::unlink(temporary.c_str());
    };
    if (exists)
        ::fchmod(fd.get(), existing.st_mode & 07777); // best effort, like any editor
    DescriptorSink sink(fd.get());
    try {
        produce(sink);
    } catch (...) {
        discard();
        throw;
    }
    if (!sink.Ok() || ::fdatasync(fd.get()) != 0) {
        discard();
        throw WriteError();
    }
    if (::close(fd.release()) != 0) {
        ::unlink(temporary.c_str());
        throw WriteError();
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw CreateError(path);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

} // namespace varnoleth
