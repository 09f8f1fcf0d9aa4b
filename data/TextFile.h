#pragma once
// Safe whole-file replacement, for the writer.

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

// Replaces (or creates) the file at path in one step: writes a temporary
// file in the same folder, flushes it to disk, then renames it over the target.
// A symbolic link is followed, so the file it points to is replaced. An existing
// file keeps its permissions. On any failure the target is left byte for byte as
// it was and the temporary file is removed. Throws CreateError when the file
// cannot be created or put in place, WriteError when writing or flushing fails.
// produce writes the whole text into the sink it is given; an error it throws
// leaves the target as it was and propagates.
void ReplaceFileAtomically(const std::string &path, const std::function<void(TextSink &)> &produce);

} // namespace varnoleth
