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

// Writes the text to path.
//
// A regular file (or a missing one) is replaced in one step: the text goes to a
// temporary file in the same folder, is flushed to disk, and is renamed over
// the target, so a failure leaves the target byte for byte as it was and
// removes the temporary file. A symbolic link is followed, so the file it
// points to is replaced; an existing file keeps its permissions. A file this
// user may not write is refused and left as it was, even where the folder
// would allow replacing it.
//
// Anything else that exists at path (a FIFO, a character device, what
// /dev/stdout leads to) is written into directly and never replaced.
//
// Throws CreateError when the file cannot be created, may not be written or
// cannot be put in place, WriteError when writing or flushing fails; both with
// the system's reason.
void WriteFileSafely(const std::string &path, const TextProducer &produce);

// Writes the text to standard output, as bytes. Throws WriteError when that fails.
void WriteStandardOutput(const TextProducer &produce);

} // namespace varnoleth
