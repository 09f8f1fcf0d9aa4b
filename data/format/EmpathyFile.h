#pragma once
// The reputation data of Varnoleth: the group table, the number text rules, and
// the reader and writer of empathy.ini.
//
// empathy.ini as read: 8-bit text; lines end at CR LF, LF or CR; a ';' starts a
// comment; bytes 0..32 are stripped from both ends of a line and of every key,
// value, name and number. A line "[RepChangeEffects]" opens the section of the
// next group; inside a section "group = NAME" names it, "event = EVENT, NUMBER"
// sets one of its four event values and "empathy_rate = NAME, NUMBER" its rate
// towards every group of that name (the empty name meaning the unnamed groups).
// Everything else is ignored. A UTF-8 byte order mark at the very start of the
// file is skipped; the writer never writes one.

#include "base/DataErrors.h"
#include "table/GroupTable.h"
#include "numbers/NumberText.h"
#include "ReadFindings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnoleth {

// Reads the empathy.ini at path into the process-wide table.
// False, with the table untouched, when there is nothing to read: no file at the
// path, a folder, or a file without any line (zero bytes, or a byte order mark
// alone). Anything else that can be read (a FIFO, /dev/stdin, a process
// substitution) is read as a stream, to its end.
// True when the file was read to its end; a file without any section leaves the
// table as it was. The file is read into memory whole, once.
// Throws a DataError (with the file and, where one caused it, the line) when the
// file cannot be examined, opened or read (OpenError and ReadError carry the
// system's reason), changed size while it was read (ChangedWhileReadError), a
// number to be stored does not convert or overflows, or there are more than
// MaxGroups sections. A load that throws leaves the table exactly as it was.
bool LoadEmpathyFile(const std::string &path);
bool LoadEmpathyFile(const std::string &path, GroupTable &table);

// The same, telling apart the two true results: a file without any section,
// which leaves the table as it was, and one whose groups replaced it.
// A listener hears, in file order and on the calling thread, every line the
// reader did not take as written (see ReadFindings.h); without one, loading
// looks for none of that. When a load throws, the listener has heard the
// findings above the failing line.
enum class LoadOutcome { NothingToRead, NoSection, Replaced };
LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener = nullptr);

// The same from bytes in memory; sourceName is what errors name as the file.
bool LoadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName = "");
LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName = "",
                            ReadListener *listener = nullptr);

// What a check of a file tells: how a load of it ends, and how many sections
// and named groups it has.
struct FileCheck {
    LoadOutcome outcome = LoadOutcome::NothingToRead;
    std::uint32_t sections = 0;
    std::uint32_t namedGroups = 0;
};

// Reads the empathy.ini at path (or bytes in memory, which errors name
// sourceName) as ReadEmpathyFile and ReadEmpathyText do, with the same
// outcome, errors and findings, but keeps no table: every value is read and
// checked as a load checks it, and none is stored, so the rates take no
// memory. For a check, which wants only what the load tells.
FileCheck CheckEmpathyFile(const std::string &path, ReadListener *listener);
FileCheck CheckEmpathyText(std::string_view bytes, const std::string &sourceName, ReadListener *listener);

// Loads the empathy.ini at path (or bytes in memory, which errors name
// sourceName) and writes its table to out as SaveEmpathyFile does: the same
// outcome, errors and file at out as ReadEmpathyFile followed by
// SaveEmpathyFile where Replaced, and nothing written otherwise. An error,
// in the reading too, leaves out as it was. Where out is replaced through a
// temporary file, each run of sections is written as soon as it is read,
// while the rest of the file is still being read.
LoadOutcome NormalizeEmpathyFile(const std::string &path, const std::string &out);
LoadOutcome NormalizeEmpathyText(std::string_view bytes, const std::string &sourceName, const std::string &out);

// The file text of a table in the program's layout: one section per named group,
// values rounded to six decimals, CR LF after every line.
std::string EmpathyText(const GroupTable &table);

// Hands the file text of a table to sink in pieces of about 1 MiB.
class TextSink;
void WriteEmpathy(const GroupTable &table, TextSink &sink);

// Writes the process-wide table to path, as WriteFileSafely (files/SafeWrite.h) does: a
// file is replaced in one step, so a failure leaves any existing file as it was;
// a file this user may not write is refused; a FIFO or device is written into.
// Throws CreateError when the file cannot be created, may not be written or
// cannot be put in place, WriteError when writing fails.
void SaveEmpathyFile(const std::string &path);
void SaveEmpathyFile(const std::string &path, const GroupTable &table);

} // namespace varnoleth
