#pragma once
// Whole-file reading and safe whole-file replacement, for the reader and writer.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace varnoleth {

// Reads the whole regular file at path. False when there is nothing to read
// (no file, or a path that names something other than a regular file, such as a
// folder). Throws OpenError when the file cannot be opened, ReadError when reading fails.
bool ReadWholeFile(const std::string &path, std::unique_ptr<char[]> &bytes, std::size_t &size);

// Replaces (or creates) the file at path with text in one step: writes a temporary
// file in the same folder, flushes it to disk, then renames it over the target.
// A symbolic link is followed, so the file it points to is replaced. An existing
// file keeps its permissions. On any failure the target is left byte for byte as
// it was and the temporary file is removed. Throws CreateError when the file
// cannot be created or put in place, WriteError when writing or flushing fails.
void ReplaceFileAtomically(const std::string &path, std::string_view text);

} // namespace varnoleth
