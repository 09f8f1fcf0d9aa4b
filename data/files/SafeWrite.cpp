#include "SafeWrite.h"

#include "base/DataErrors.h"
#include "FileSystem.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace varnoleth {

namespace {

std::string TemporaryName(const std::string &target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t name = fs::FileNameStart(target);
    const std::string folder = target.substr(0, name);
    const std::string base = target.substr(name);
    return folder + "." + base + ".varnoleth-" + std::to_string(fs::ProcessId()) + "-"
           + std::to_string(counter.fetch_add(1));
}

// Who writes the pieces into the file. OwnThread: once the text proves long,
// a thread of the sink's own, so that the next piece is made while the last
// one is written. Handing: the thread that hands a piece, at once; for a
// producer that makes the text on threads of its own, where another thread
// makes the next piece meanwhile and a copy for a third would only cost.
enum class Writer { OwnThread, Handing };

// Writes every piece to a file; the first failure is kept with its reason and
// ends the writing at the next piece. With Writer::OwnThread, once a piece of
// half a MiB or more comes, the pieces are written on a thread of their own;
// a few pieces wait at most.
class FileSink : public TextSink {
public:
    FileSink(fs::File &file, const std::string &name, Writer writer) : file_(file), name_(name), writer_(writer) {}
    ~FileSink() override { Finish(); }

    void Write(std::string_view piece) override
    {
        if (!thread_.joinable()) {
            ThrowIfFailed();
            if (writer_ == Writer::Handing || piece.size() < LongPiece || !StartThread()) {
                ok_ = file_.Write(piece, reason_);
                ThrowIfFailed();
                return;
            }
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < MostWaiting || !ok_; });
        if (!ok_) {
            lock.unlock();
            Finish();
            ThrowIfFailed();
        }
        std::string buffer;
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
        buffer.assign(piece);
        waiting_.push_back(std::move(buffer));
        changed_.notify_all();
    }

    // Waits until every piece is written; throws the first failure.
    void Close()
    {
        Finish();
        ThrowIfFailed();
    }

private:
    static constexpr std::size_t LongPiece = std::size_t{1} << 19;
    static constexpr std::size_t MostWaiting = 2;

    bool StartThread()
    {
        try {
            spare_.reserve(MostWaiting + 1); // so the thread never allocates
            thread_ = std::thread([this] { WriteWaiting(); });
            return true;
        } catch (const std::system_error &) {
            return false; // no thread to be had: written here, one piece after the other
        }
    }

    void Finish()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void ThrowIfFailed()
    {
        if (ok_)
            return;
        WriteError error(reason_);
        error.SetLocation(name_, 0);
        throw error;
    }

    void WriteWaiting()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty() || finished_; });
            if (waiting_.empty())
                return;
            std::string piece = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            std::string reason;
            bool ok = false;
            try {
                ok = file_.Write(piece, reason);
            } catch (...) { // the reason's text found no memory: nothing may escape a thread
                reason = "out of memory";
            }
            lock.lock();
            if (ok_ && !ok) {
                ok_ = false;
                reason_ = reason;
                waiting_.clear();
            }
            if (spare_.size() < spare_.capacity())
                spare_.push_back(std::move(piece));
            changed_.notify_all();
        }
    }

    fs::File &file_;
    const std::string &name_;
    Writer writer_;
    bool ok_ = true;
    std::string reason_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_;
    bool finished_ = false;
};

[[noreturn]] void ThrowWriteError(const std::string &name, const std::string &reason)
{
    WriteError error(reason);
    error.SetLocation(name, 0);
    throw error;
}

// Streams the text into a file that is already open, at its place. name: how
// errors name it. With sync, puts it on the disk before closing.
void WriteInto(fs::File &file, const TextProducer &produce, const std::string &name, bool sync,
               Writer writer = Writer::OwnThread)
{
    FileSink sink(file, name, writer);
    produce(sink);
    sink.Close();
    std::string reason;
    if (sync && !file.Sync(reason))
        ThrowWriteError(name, reason);
    if (!file.Close(reason))
        ThrowWriteError(name, reason);
}

// Counts the bytes of a text, keeping none of them.
class CountingSink : public TextSink {
public:
    void Write(std::string_view piece) override { bytes += piece.size(); }
    std::uint64_t bytes = 0;
};

// Empties the file and writes it anew, in place: for a file that a safe
// rename would change (another owner, a second name, a folder that takes no
// temporary file). The text is made once to be measured and the room for it
// reserved before the file is emptied, so a full disk (or an error of the
// producer) leaves the file as it was. A failure while writing all the same
// leaves it cut short, and the error says so.
void WriteInPlace(const std::string &path, const std::string &target, const TextProducer &produce)
{
    std::string reason;
    fs::File file = fs::OpenForWritingInPlace(target, reason);
    if (!file.IsOpen())
        throw CreateError(path, reason);
    CountingSink measured;
    produce(measured);
    if (!file.Reserve(measured.bytes, reason)) {
        WriteError error(reason);
        error.SetDetail("no room for the new text, the file is left as it was");
        error.SetLocation(path, 0);
        throw error;
    }
    if (!file.Truncate(reason))
        throw CreateError(path, reason);
    try {
        WriteInto(file, produce, path, true);
    } catch (DataError &e) {
        e.SetDetail("the file was being written in place and is left damaged");
        throw;
    }
}

// Writes the text to a temporary file beside target, flushes it and renames it
// over target. False, with nothing written, when that would change what the
// file is: its owner, group or permissions cannot be given to the temporary
// file, or the folder takes no temporary file.
// With quiet, also false (and nothing written) where the temporary file
// cannot be made for any other reason: the caller then writes the way
// WriteFileSafely does, which tells why.
bool ReplaceSafely(const std::string &path, const std::string &target, const fs::PathInfo &existing,
                   const TextProducer &produce, bool quiet = false, Writer writer = Writer::OwnThread)
{
    std::string reason, temporary;
    fs::File file;
    fs::CreateFailure failure = fs::CreateFailure::Exists;
    // Watched from before it exists, so that Ctrl-C never leaves it behind. A
    // file of that name made by another is a leftover of an earlier program
    // with this process id.
    std::optional<fs::RemovedIfInterrupted> removedIfInterrupted;
    for (int attempt = 0; attempt < 100 && failure == fs::CreateFailure::Exists; ++attempt) {
        temporary = TemporaryName(target);
        removedIfInterrupted.reset();
        removedIfInterrupted.emplace(temporary);
        file = fs::CreateExclusive(temporary, reason, failure);
    }
    if (!file.IsOpen()) {
        removedIfInterrupted.reset();
        if (quiet || (existing.kind == fs::PathKind::Regular && failure == fs::CreateFailure::NotAllowed))
            return false;
        throw CreateError(path, reason);
    }
    auto discard = [&] {
        std::string ignored;
        file.Close(ignored);
        fs::Remove(temporary);
    };
    if (existing.kind == fs::PathKind::Regular && !file.TakeOwnerAndMode(existing)) {
        discard();
        return false;
    }
    try {
        WriteInto(file, produce, path, true, writer);
    } catch (...) {
        discard();
        throw;
    }
    if (!fs::Rename(temporary, target, reason)) {
        fs::Remove(temporary);
        throw CreateError(path, reason);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    fs::SyncFolderOf(target);
    return true;
}

} // namespace

void WriteFileSafely(const std::string &path, const TextProducer &produce)
{
    std::string reason;
    bool named = false;
    fs::File descriptor = fs::DescriptorNamedBy(path, named, reason);
    if (named) {
        if (!descriptor.IsOpen())
            throw CreateError(path, reason);
        WriteInto(descriptor, produce, path, false);
        return;
    }

    const fs::PathInfo existing = fs::Examine(path);
    switch (existing.kind) {
    case fs::PathKind::Unknown:
        throw CreateError(path, existing.error);
    case fs::PathKind::Directory:
        throw CreateError(path, "Is a directory");
    case fs::PathKind::Other: {
        fs::File file = fs::OpenForWritingInPlace(path, reason);
        if (!file.IsOpen())
            throw CreateError(path, reason);
        WriteInto(file, produce, path, false);
        return;
    }
    case fs::PathKind::Missing:
    case fs::PathKind::Regular:
        break;
    }
    // Through symbolic links, also one that leads to no file yet: the file it
    // names is written, and the link stays.
    const std::string target = fs::ResolveLinks(path);
    if (existing.kind == fs::PathKind::Regular && !fs::MayWrite(target, reason))
        throw CreateError(path, reason);
    if (existing.kind == fs::PathKind::Regular && existing.links > 1) {
        WriteInPlace(path, target, produce); // a rename would part the file from its other names
        return;
    }
    if (!ReplaceSafely(path, target, existing, produce))
        WriteInPlace(path, target, produce);
}

bool WriteFileThroughTemporary(const std::string &path, const TextProducer &produce)
{
    std::string reason;
    bool named = false;
    const fs::File descriptor = fs::DescriptorNamedBy(path, named, reason);
    if (named)
        return false;
    const fs::PathInfo existing = fs::Examine(path);
    if (existing.kind != fs::PathKind::Missing && existing.kind != fs::PathKind::Regular)
        return false;
    const std::string target = fs::ResolveLinks(path);
    if (existing.kind == fs::PathKind::Regular && (existing.links > 1 || !fs::MayWrite(target, reason)))
        return false;
    return ReplaceSafely(path, target, existing, produce, true, Writer::Handing);
}

void WriteStandardOutput(const TextProducer &produce)
{
    fs::File out = fs::StandardOutput();
    WriteInto(out, produce, "<stdout>", false);
}

} // namespace varnoleth
