#pragma once
// Where varnoleth-cli reads and writes: a file, or "-" for standard input and
// standard output. Every write to standard output is checked.

#include "format/EmpathyFile.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"

#include <string>
#include <string_view>

namespace varnoleth::cli {

// How messages and diagnostics name standard input.
inline const std::string StdinName = "<stdin>";

// The name an input goes by in messages: the path, or StdinName for "-".
std::string InputName(const std::string &in);

// Loads in ("-": standard input, read whole) into table, telling listener what
// the reader noticed. A file without any section counts as nothing to read
// here: no command has anything to do with it. On NothingToRead, why says
// which case it was ("no such file", "the file is empty"…). Throws DataError.
LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why);

// Writes a text to out: "-" or "" is standard output, and so is a path that
// leads to it (/dev/stdout); a file is written safely.
void WriteOutput(const std::string &out, const TextProducer &produce);

// Writes table in the program's layout to out, as WriteOutput does.
void WriteTable(const GroupTable &table, const std::string &out);

// The whole text of in ("-": standard input; a FIFO or device is read as
// the stream it is). Throws DataError.
FileBytes ReadInputText(const std::string &in);

// Writes text to standard output. Throws WriteError ("Stream write error")
// with the system's reason when that fails.
void Print(std::string_view text);

} // namespace varnoleth::cli
