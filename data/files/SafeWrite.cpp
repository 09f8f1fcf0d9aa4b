#include "SafeWrite.h"

#include "base/DataErrors.h"
#include "FileSystem.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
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

// Writes every piece to a file; the first failure is kept with its reason.
// Once the text proves long (a piece of half a MiB or more), the pieces are
// written on a thread of their own, so that the next piece is made while the
// last one is written; a few pieces wait at most.
class FileSink : public TextSink {
public:
    explicit FileSink(fs::File &file) : file_(file) {}
    ~FileSink() override { Finish(); }

    void Write(std::string_view piece) override
    {
        if (!thread_.joinable()) {
            if (piece.size() < LongPiece) {
                if (ok_)
                    ok_ = file_.Write(piece, reason_);
                return;
            }
            thread_ = std::thread([this] { WriteWaiting(); });
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < MostWaiting || !ok_; });
        if (!ok_)
            return;
        std::string buffer;
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
        buffer.assign(piece);
        waiting_.push_back(std::move(buffer));
        changed_.notify_all();
    }

    // Waits until every piece is written.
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

    bool Ok() const { return ok_; }
    const std::string &Reason() const { return reason_; }

private:
    static constexpr std::size_t LongPiece = std::size_t{1} << 19;
    static constexpr std::size_t MostWaiting = 2;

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
            const bool ok = file_.Write(piece, reason);
            lock.lock();
            if (ok_ && !ok) {
                ok_ = false;
                reason_ = reason;
                waiting_.clear();
            }
            spare_.push_back(std::move(piece));
            changed_.notify_all();
        }
    }

    fs::File &file_;
    bool ok_ = true;
    std::string reason_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_;
    bool finished_ = false;
};

// Streams the text into a file that is already open, as it is.
void WriteInto(fs::File &file, const TextProducer &produce)
{
    FileSink sink(file);
    produce(sink);
    sink.Finish();
    std::string reason;
    if (!sink.Ok())
        throw WriteError(sink.Reason());
    if (!file.Close(reason))
        throw WriteError(reason);
}

void ReplaceRegularFile(const std::string &path, const std::string &target, const fs::PathInfo &existing,
                        const TextProducer &produce)
{
    std::string reason;
    if (existing.kind == fs::PathKind::Regular && !fs::MayWrite(target, reason))
        throw CreateError(path, reason);

    std::string temporary;
    fs::File file;
    bool taken = true;
    for (int attempt = 0; attempt < 100 && !file.IsOpen() && taken; ++attempt) {
        temporary = TemporaryName(target);
        file = fs::CreateExclusive(temporary, reason, taken);
    }
    if (!file.IsOpen())
        throw CreateError(path, reason);

    auto discard = [&] {
        std::string ignored;
        file.Close(ignored);
        fs::Remove(temporary);
    };
    if (existing.kind == fs::PathKind::Regular)
        file.SetPermissions(existing.permissions); // best effort, like any editor
    FileSink sink(file);
    try {
        produce(sink);
    } catch (...) {
        sink.Finish();
        discard();
        throw;
    }
    sink.Finish();
    if (!sink.Ok()) {
        discard();
        throw WriteError(sink.Reason());
    }
    if (!file.Sync(reason)) {
        discard();
        throw WriteError(reason);
    }
    if (!file.Close(reason)) {
        fs::Remove(temporary);
        throw WriteError(reason);
    }
    if (!fs::Rename(temporary, target, reason)) {
        fs::Remove(temporary);
        throw CreateError(path, reason);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    fs::SyncFolderOf(target);
}

} // namespace

void WriteFileSafely(const std::string &path, const TextProducer &produce)
{
    const fs::PathInfo existing = fs::Examine(path);
    switch (existing.kind) {
    case fs::PathKind::Unknown:
        throw CreateError(path, existing.error);
    case fs::PathKind::Directory:
        throw CreateError(path, "Is a directory");
    case fs::PathKind::Other: {
        std::string reason;
        fs::File file = fs::OpenForWritingInPlace(path, reason);
        if (!file.IsOpen())
            throw CreateError(path, reason);
        WriteInto(file, produce);
        return;
    }
    case fs::PathKind::Missing:
    case fs::PathKind::Regular:
        break;
    }
    ReplaceRegularFile(path, fs::ResolveLinks(path), existing, produce);
}

void WriteStandardOutput(const TextProducer &produce)
{
    fs::File out = fs::StandardOutput();
    WriteInto(out, produce);
}

} // namespace varnoleth
