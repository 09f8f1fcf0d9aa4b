#pragma once
// Where varnoleth-cli reads and writes: a file, or "-" for standard input and
// standard output. Every write to standard output is checked.

#include "format/EmpathyFile.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"

#include <string>
#include <string_view>

namespace varnoleth::cli {

// How messages and diagnostics name standard input and output.
inline const std::string StdinName = "<stdin>";
inline const std::string StdoutName = "<stdout>";

// The name an input goes by in messages: the path, or StdinName for "-".
std::string InputName(const std::string &in);

// Loads in ("-": standard input, read whole) into table, telling listener what
// the reader noticed. A file without any section counts as nothing to read
// here: no command has anything to do with it. On NothingToRead, why says
// which case it was ("no such file", "the file is empty"…). A stream (standard
// input, a FIFO, a process substitution) can be read only once: where in is
// one and streamBytes is given, the bytes read are left there for a second
// look (streamBytes stays empty for a regular file). Throws DataError.
LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why,
                      std::string *streamBytes = nullptr);

// Reads in as LoadInput does, with the same outcome, why, errors and
// findings, keeping no table (CheckEmpathyFile): how many sections and named
// groups it has.
FileCheck CheckInput(const std::string &in, ReadListener *listener, std::string &why);

// Loads in and writes its table to out, as LoadInput and WriteTable do one
// after the other, reading and writing at once where out is a file; an
// error leaves out as it was, and nothing is written unless Replaced.
LoadOutcome NormalizeInput(const std::string &in, const std::string &out, std::string &why);

// Writes a text to out: "-" or "" is standard output; a path as
// WriteFileSafely writes it (through a descriptor it names, such as
// /dev/stdout, at its place; a file safely or in place).
void WriteOutput(const std::string &out, const TextProducer &produce);

// Writes table in the program's layout to out, as WriteOutput does.
void WriteTable(const GroupTable &table, const std::string &out);

// The whole text of in ("-": standard input; a FIFO or device is read as
// the stream it is). Throws DataError.
FileBytes ReadInputText(const std::string &in);

// Writes text to standard output. Throws WriteError ("Stream write error")
// with the system's reason, naming StdoutName, when that fails.
void Print(std::string_view text);

} // namespace varnoleth::cli
