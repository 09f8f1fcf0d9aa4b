/*
 * Streams a text that a producer writes piece by piece through a TextSink, either to a path or to
 * standard output. WriteFileSafely first examines the path. A missing or regular target is
 * replaced by a temporary file in its folder, which is written, synced, closed and then renamed
 * over the link-resolved target. Another existing kind is written in place. FileSink keeps the
 * first write failure, which is thrown as WriteError once the producer returns.
 */
#include "TextFile.h"

#include "DataErrors.h"
#include "FileSystem.h"

#include <atomic>

namespace varnoleth {

namespace {

// The process id and a process-wide atomic counter keep the names apart, both across processes and
// across calls in one process; the dot goes in front of the file's own name, after its folder.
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
class FileSink : public TextSink {
public:
    explicit FileSink(fs::File &file) : file_(file) {}
    // Once one write fails, later pieces are skipped, so reason_ keeps the first failure; the
    // producer is not told and runs on to its end.
    void Write(std::string_view piece) override
    {
        if (ok_)
            ok_ = file_.Write(piece, reason_);
    }
    bool Ok() const { return ok_; }
    const std::string &Reason() const { return reason_; }

private:
    fs::File &file_;
    bool ok_ = true;
    std::string reason_;
};

// Streams the text into a file that is already open, as it is.
void WriteInto(fs::File &file, const TextProducer &produce)
{
    FileSink sink(file);
    produce(sink);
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
    // A regular target that may not be written is refused before any temporary file exists.
    if (existing.kind == fs::PathKind::Regular && !fs::MayWrite(target, reason))
        throw CreateError(path, reason);

    std::string temporary;
    fs::File file;
    bool taken = true;
    // Tries up to 100 names, and tries again only while the last attempt reports its name as
    // taken; any other failure ends the loop with its reason.
    for (int attempt = 0; attempt < 100 && !file.IsOpen() && taken; ++attempt) {
        temporary = TemporaryName(target);
        file = fs::CreateExclusive(temporary, reason, taken);
    }
    if (!file.IsOpen())
        throw CreateError(path, reason);

    // Closes before removing; a close failure here is ignored, since the error about to be thrown
    // already says why.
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
        discard();
        throw;
    }
    if (!sink.Ok()) {
        discard();
        throw WriteError(sink.Reason());
    }
    // The content is synced before the rename, so the target is replaced only by a file whose
    // bytes were flushed.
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
    // Neither a folder nor a regular file: opened and written through as it is, with no temporary
    // file and no sync.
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
