#include "Io.h"

#include "files/FileSystem.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"

namespace varnoleth::cli {

namespace {

// Why a path that the reader found nothing to read in gave nothing.
std::string WhyNothingAt(const std::string &path)
{
    const fs::PathInfo info = fs::Examine(path);
    switch (info.kind) {
    case fs::PathKind::Missing: return "no such file";
    case fs::PathKind::Directory: return "a folder, not a regular file";
    case fs::PathKind::Other: return "the stream is empty (or holds only a byte order mark)";
    case fs::PathKind::Unknown: return info.error;
    case fs::PathKind::Regular: break;
    }
    return info.size == 0 ? "the file is empty" : "the file holds only a byte order mark";
}

} // namespace

std::string InputName(const std::string &in) { return in == "-" ? StdinName : in; }

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why)
{
    LoadOutcome outcome;
    if (in == "-") {
        const FileBytes bytes = ReadWholeStandardInput(StdinName);
        outcome = ReadEmpathyText(bytes, table, StdinName, listener);
        if (outcome == LoadOutcome::NothingToRead)
            why = bytes.View().empty() ? "standard input is empty" : "standard input holds only a byte order mark";
    } else {
        outcome = ReadEmpathyFile(in, table, listener);
        if (outcome == LoadOutcome::NothingToRead)
            why = WhyNothingAt(in);
    }
    if (outcome == LoadOutcome::NoSection) {
        why = "no [RepChangeEffects] section (a binary file or UTF-16 text has none)";
        return LoadOutcome::NothingToRead;
    }
    return outcome;
}

void WriteOutput(const std::string &out, const TextProducer &produce)
{
    // A path that leads to standard output (/dev/stdout) is written as the
    // stream it is: at its place, appending where the shell appends, never replaced.
    if (out.empty() || out == "-" || fs::IsStandardOutput(out))
        WriteStandardOutput(produce);
    else
        WriteFileSafely(out, produce);
}

void WriteTable(const GroupTable &table, const std::string &out)
{
    WriteOutput(out, [&table](TextSink &sink) { WriteEmpathy(table, sink); });
}

FileBytes ReadInputText(const std::string &in)
{
    return in == "-" ? ReadWholeStandardInput(StdinName) : ReadWholeFile(in);
}

void Print(std::string_view text)
{
    fs::File out = fs::StandardOutput();
    std::string reason;
    if (!out.Write(text, reason))
        throw WriteError(reason);
}

} // namespace varnoleth::cli
