#include "WholeFile.h"

#include "base/DataErrors.h"
#include "FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <limits>
#include <new>
#include <system_error>

namespace varnoleth {

namespace {

std::function<void(ReadStep)> &StepHook()
{
    static std::function<void(ReadStep)> hook;
    return hook;
}

void Reached(ReadStep step)
{
    if (StepHook())
        StepHook()(step);
}

// From this size on, memory for bytes is asked to be large pages, and a piece
// moved out is given back in steps of this size.
constexpr std::size_t Large = fs::LargePageSize;
// From this size on, a regular file is read in two halves at once.
constexpr std::size_t TwoReadersFrom = std::size_t{8} << 20;

} // namespace

void SetReadStepHook(std::function<void(ReadStep)> hook) { StepHook() = std::move(hook); }

void FileBytes::Free::operator()(char *data) const noexcept { std::free(data); }

std::string FileBytes::MoveOut(std::string_view piece, std::size_t room)
{
    std::string text;
    text.reserve(piece.size() + room);
    if (piece.empty())
        return text;
    char *from = data_.get() + (piece.data() - data_.get());
    for (std::size_t at = 0; at < piece.size(); at += Large) {
        const std::size_t n = std::min(Large, piece.size() - at);
        text.append(from + at, n);
        if (piece.size() >= Large)
            fs::ReleasePages(from + at, n);
    }
    return text;
}

// Reads an open file into FileBytes; errors name the file.
class BytesReader {
public:
    BytesReader(fs::File &file, const std::string &name) : file_(file), name_(name) {}

    // A regular file of the given size, read whole and checked: it must give
    // exactly that many bytes, nothing behind them, and still have that size.
    // A large file is read in two halves at once: the first touch of a
    // hundred megabytes of fresh memory costs the system more than copying
    // the file out of its cache, and two processors share that.
    FileBytes Regular(std::uint64_t size)
    {
        if (size > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
        Allocate(static_cast<std::size_t>(size));
        Reached(ReadStep::SizeTaken);
        const std::size_t half = bytes_.size_ >= TwoReadersFrom ? bytes_.size_ / 2 : bytes_.size_;
        std::future<bool> second;
        if (half < bytes_.size_) {
            try {
                second = std::async(std::launch::async, [this, half] { return ReadRange(half, bytes_.size_); });
            } catch (const std::system_error &) {
                // no thread to be had: both halves here, in turn
            }
        }
        bool whole = ReadRange(0, half); // a failure here waits for the second half to end
        whole = (second.valid() ? second.get() : ReadRange(half, bytes_.size_)) && whole;
        char probe = 0;
        const bool more = whole && ReadSomeAt(bytes_.size_, &probe, 1) != 0;
        Reached(ReadStep::BytesRead);
        const fs::PathInfo after = file_.Info();
        if (!whole || more || after.size != size)
            throw ChangedWhileReadError(name_, size, after.size);
        return std::move(bytes_);
    }

    // Anything else, read to its end in ever larger steps.
    FileBytes Stream()
    {
        std::size_t used = 0;
        Resize(std::size_t{64} << 10);
        while (std::size_t n = ReadSome(bytes_.data_.get() + used, bytes_.size_ - used)) {
            used += n;
            if (used == bytes_.size_)
                Resize(2 * bytes_.size_);
        }
        Resize(used); // gives back the room never filled
        return std::move(bytes_);
    }

private:
    // Room for the size bytes of a regular file; nothing is filled in. A
    // large file gets whole large pages.
    void Allocate(std::size_t size)
    {
        if (size < Large) {
            Resize(size);
            return;
        }
        char *data = fs::AllocateInLargePages(size);
        if (data == nullptr)
            throw std::bad_alloc();
        bytes_.data_.reset(data);
        bytes_.size_ = size;
    }

    // Room for size bytes, keeping those held; nothing is filled in.
    void Resize(std::size_t size)
    {
        char *data = static_cast<char *>(std::realloc(bytes_.data_.get(), std::max<std::size_t>(size, 1)));
        if (data == nullptr)
            throw std::bad_alloc();
        bytes_.data_.release();
        bytes_.data_.reset(data);
        bytes_.size_ = size;
        if (size >= Large)
            fs::PreferLargePages(data, size);
    }

    // Reads [from, to) of the file into its place; false when the file ended first.
    bool ReadRange(std::size_t from, std::size_t to)
    {
        while (from < to) {
            const std::size_t n = ReadSomeAt(from, bytes_.data_.get() + from, to - from);
            if (n == 0)
                return false;
            from += n;
        }
        return true;
    }

    std::size_t ReadSomeAt(std::uint64_t offset, char *to, std::size_t n)
    {
        std::size_t got = 0;
        std::string reason;
        if (!file_.ReadAt(offset, to, n, got, reason))
            Failed(reason);
        return got;
    }

    std::size_t ReadSome(char *to, std::size_t n)
    {
        std::size_t got = 0;
        std::string reason;
        if (!file_.Read(to, n, got, reason))
            Failed(reason);
        return got;
    }

    // "Stream read error" with the system's reason, naming the file.
    [[noreturn]] void Failed(const std::string &reason) const
    {
        ReadError error(reason);
        error.SetLocation(name_, 0);
        throw error;
    }

    fs::File &file_;
    const std::string &name_;
    FileBytes bytes_;
};

FileBytes ReadWholeFile(const std::string &path)
{
    std::string reason;
    fs::File file = fs::OpenForReading(path, reason);
    if (!file.IsOpen())
        throw OpenError(path, reason);
    const fs::PathInfo info = file.Info();
    BytesReader reader(file, path);
    // A regular file the system tells no size for (as those of /proc) is read
    // as the stream it then is.
    return info.kind == fs::PathKind::Regular && info.size > 0 ? reader.Regular(info.size) : reader.Stream();
}

FileBytes ReadWholeStandardInput(const std::string &sourceName)
{
    fs::File in = fs::StandardInput();
    return BytesReader(in, sourceName).Stream();
}

} // namespace varnoleth
