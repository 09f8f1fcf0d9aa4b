#pragma once
// Writing a whole file safely, for the writer.

#include <functional>
#include <string>
#include <string_view>

namespace varnoleth {

// Receives the text of a file piece by piece.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view piece) = 0;
};

// Produces a whole text into the sink it is given; an error it throws ends the
// writing and propagates.
using TextProducer = std::function<void(TextSink &)>;

// Writes the text to path, keeping what the path names what it was.
//
// A path that names one of this process's descriptors (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, or the very file a descriptor open
// for writing is on, as a log the shell appends to) is written through that
// descriptor at its place: where the shell appends, the text is appended.
//
// Anything else that exists at path and is no regular file (a FIFO, a
// character device) is written into directly and never replaced.
//
// A regular file is replaced safely where that keeps it what it was: the text
// goes to a temporary file beside it, which is given the file's owner, group
// and permissions, is flushed to disk and renamed over the file, so a failure
// leaves the file byte for byte as it was. Ctrl-C, SIGTERM or SIGHUP meanwhile
// remove the temporary file. Where the rename would change the file (it has a
// second name, a hard link; its owner, group or permissions cannot be given
// to a new file; its folder takes no new file), it is emptied and written in
// place and flushed instead: the text is made twice there, once to measure
// it, and room for it is reserved before the file is emptied, so a full disk
// leaves the file as it was; a failure in the middle all the same (a failing
// disk, Ctrl-C) leaves it cut short, and the error (one not of a signal) says
// that it is damaged. produce must give the same text each time. A file this
// user may not write is refused and left as it was, even where the folder
// would allow replacing it. Symbolic links are followed, also to a file that
// does not exist yet, which is then created; the links stay.
//
// Throws CreateError when the file cannot be created, may not be written or
// cannot be put in place, WriteError (naming path) when writing or flushing
// fails; both with the system's reason.
void WriteFileSafely(const std::string &path, const TextProducer &produce);

// Writes the text to path as WriteFileSafely does where that goes through a
// temporary file renamed over the file, so that an error thrown by produce,
// however much it wrote, leaves path as it was. False, with nothing written
// and produce not called, where WriteFileSafely would take another way (or
// would fail before writing): the caller then calls WriteFileSafely. Each
// piece is written by the thread that hands it, before Write returns: for a
// producer that makes the text on threads of its own.
bool WriteFileThroughTemporary(const std::string &path, const TextProducer &produce);

// Writes the text to standard output, as bytes. Throws WriteError (naming
// "<stdout>") when that fails.
void WriteStandardOutput(const TextProducer &produce);

} // namespace varnoleth
