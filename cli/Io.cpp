#include "Io.h"

#include "FileSystem.h"
#include "NothingToRead.h"
#include "TextFile.h"
#include "WholeFile.h"

namespace varnoleth::cli {

std::string InputName(const std::string &in) { return in == "-" ? StdinName : in; }

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why)
{
    LoadOutcome outcome;
    if (in == "-") {
        const std::string bytes = ReadWholeStandardInput();
        outcome = ReadEmpathyText(bytes, table, StdinName, listener);
        if (outcome != LoadOutcome::Replaced)
            why = WhyNothingOnStandardInput(bytes, outcome);
    } else {
        outcome = ReadEmpathyFile(in, table, listener);
        if (outcome != LoadOutcome::Replaced)
            why = WhyNothingToRead(in, outcome);
    }
    return outcome == LoadOutcome::NoSection ? LoadOutcome::NothingToRead : outcome;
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

std::string ReadInputText(const std::string &in)
{
    return in == "-" ? ReadWholeStandardInput() : ReadWholeFile(in);
}

void Print(std::string_view text)
{
    fs::File out = fs::StandardOutput();
    std::string reason;
    if (!out.Write(text, reason))
        throw WriteError(reason);
}

} // namespace varnoleth::cli
