#include "Io.h"

#include "files/FileSystem.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"
#include "format/NothingToRead.h"

#include <utility>

namespace varnoleth::cli {

std::string InputName(const std::string &in) { return in == "-" ? StdinName : in; }

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why,
                      std::string *streamBytes)
{
    LoadOutcome outcome;
    const bool stdinStream = in == "-";
    if (stdinStream || (streamBytes != nullptr && fs::Examine(in).kind == fs::PathKind::Other)) {
        // Read here, so that the bytes of a stream, which cannot be read
        // twice, are kept for whoever asked for them.
        FileBytes bytes = ReadInputText(in);
        outcome = ReadEmpathyText(bytes, table, InputName(in), listener);
        if (outcome != LoadOutcome::Replaced)
            why = stdinStream ? WhyNothingOnStandardInput(bytes, outcome)
                  : outcome == LoadOutcome::NoSection ? WhyNoSection(bytes)
                                                      : WhyNothingToRead(in, outcome);
        if (streamBytes != nullptr)
            streamBytes->assign(bytes.View());
    } else {
        outcome = ReadEmpathyFile(in, table, listener);
        if (outcome != LoadOutcome::Replaced)
            why = WhyNothingToRead(in, outcome);
    }
    return outcome == LoadOutcome::NoSection ? LoadOutcome::NothingToRead : outcome;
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
