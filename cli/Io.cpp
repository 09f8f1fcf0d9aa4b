#include "Io.h"

#include "files/FileSystem.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"
#include "NoSection.h"

#include <utility>

namespace varnoleth::cli {

namespace {

// Why a path that the reader found nothing to read in gave nothing.
std::string WhyNothingAt(const std::string &path)
{
    const fs::PathInfo info = fs::Examine(path);
    switch (info.kind) {
    case fs::PathKind::Missing: return "no such file";
    case fs::PathKind::Directory: return "a folder, not a regular file";
    case fs::PathKind::Other: return "not a regular file";
    case fs::PathKind::Unknown: return info.error;
    case fs::PathKind::Regular: break;
    }
    return info.size == 0 ? "the file is empty" : "the file holds only a byte order mark";
}

} // namespace

std::string InputName(const std::string &in) { return in == "-" ? StdinName : in; }

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why,
                      std::string *stdinBytes)
{
    LoadOutcome outcome;
    std::string bytes;
    if (in == "-") {
        bytes = ReadWholeStandardInput();
        outcome = ReadEmpathyText(bytes, table, StdinName, listener);
        if (outcome == LoadOutcome::NothingToRead)
            why = bytes.empty() ? "standard input is empty" : "standard input holds only a byte order mark";
    } else {
        outcome = ReadEmpathyFile(in, table, listener);
        if (outcome == LoadOutcome::NothingToRead)
            why = WhyNothingAt(in);
    }
    if (outcome == LoadOutcome::NoSection) {
        why = in == "-" ? WhyNoSection(bytes) : WhyNoSectionIn(in);
        outcome = LoadOutcome::NothingToRead;
    }
    if (stdinBytes != nullptr)
        *stdinBytes = std::move(bytes);
    return outcome;
}

void WriteOutput(const std::string &out, const TextProducer &produce)
{
    // A path that names a descriptor (/dev/stdout, /dev/fd/5, a log the shell
    // appends to) is written through it by WriteFileSafely, as "-" is here.
    if (out.empty() || out == "-")
        WriteStandardOutput(produce);
    else
        WriteFileSafely(out, produce);
}

void WriteTable(const GroupTable &table, const std::string &out)
{
    WriteOutput(out, [&table](TextSink &sink) { WriteEmpathy(table, sink); });
}

std::string ReadInputText(const std::string &in)
{
    return in == "-" ? ReadWholeStandardInput() : ReadWholeFile(in);
}

void Print(std::string_view text)
{
    fs::File out = fs::StandardOutput();
    std::string reason;
    if (!out.Write(text, reason)) {
        WriteError error(reason);
        error.SetLocation(StdoutName, 0);
        throw error;
    }
}

} // namespace varnoleth::cli
