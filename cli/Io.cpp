#include "Io.h"

#include "files/FileSystem.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"
#include "format/NothingToRead.h"

#include <utility>

namespace varnoleth::cli {

std::string InputName(const std::string &in) { return in == "-" ? StdinName : in; }

namespace {

// Reads in by fromBytes (standard input, or a stream whose bytes are wanted
// back in streamBytes) or fromFile (a path), and says why where there was
// nothing to read.
template <typename FromBytes, typename FromFile>
LoadOutcome ReadInput(const std::string &in, std::string &why, std::string *streamBytes, FromBytes &&fromBytes,
                      FromFile &&fromFile)
{
    LoadOutcome outcome;
    const bool stdinStream = in == "-";
    if (stdinStream || (streamBytes != nullptr && fs::Examine(in).kind == fs::PathKind::Other)) {
        // Read here, so that the bytes of a stream, which cannot be read
        // twice, are kept for whoever asked for them.
        FileBytes bytes = ReadInputText(in);
        outcome = fromBytes(bytes.View());
        if (outcome != LoadOutcome::Replaced)
            why = stdinStream ? WhyNothingOnStandardInput(bytes, outcome)
                  : outcome == LoadOutcome::NoSection ? WhyNoSection(bytes)
                                                      : WhyNothingToRead(in, outcome);
        if (streamBytes != nullptr)
            streamBytes->assign(bytes.View());
    } else {
        outcome = fromFile();
        if (outcome != LoadOutcome::Replaced)
            why = WhyNothingToRead(in, outcome);
    }
    return outcome == LoadOutcome::NoSection ? LoadOutcome::NothingToRead : outcome;
}

} // namespace

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why,
                      std::string *streamBytes)
{
    return ReadInput(
        in, why, streamBytes,
        [&](std::string_view bytes) { return ReadEmpathyText(bytes, table, InputName(in), listener); },
        [&] { return ReadEmpathyFile(in, table, listener); });
}

FileCheck CheckInput(const std::string &in, ReadListener *listener, std::string &why)
{
    FileCheck check;
    check.outcome = ReadInput(
        in, why, nullptr,
        [&](std::string_view bytes) { return (check = CheckEmpathyText(bytes, InputName(in), listener)).outcome; },
        [&] { return (check = CheckEmpathyFile(in, listener)).outcome; });
    return check;
}

LoadOutcome NormalizeInput(const std::string &in, const std::string &out, std::string &why)
{
    if (out.empty() || out == "-") {
        GroupTable table;
        const LoadOutcome outcome = LoadInput(in, table, nullptr, why);
        if (outcome == LoadOutcome::Replaced)
            WriteTable(table, out);
        return outcome;
    }
    return ReadInput(
        in, why, nullptr, [&](std::string_view bytes) { return NormalizeEmpathyText(bytes, InputName(in), out); },
        [&] { return NormalizeEmpathyFile(in, out); });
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

FileBytes ReadInputText(const std::string &in)
{
    return in == "-" ? ReadWholeStandardInput(StdinName) : ReadWholeFile(in);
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
