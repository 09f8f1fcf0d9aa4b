#include "Io.h"

#include "FileSystem.h"
#include "TextFile.h"

namespace varnoleth::cli {

namespace {

std::string ReadStandardInput()
{
    fs::File in = fs::StandardInput();
    std::string bytes;
    std::string reason;
    std::size_t got = 0;
    constexpr std::size_t Block = 1 << 16;
    do {
        const std::size_t used = bytes.size();
        bytes.resize(used + Block);
        if (!in.Read(bytes.data() + used, Block, got, reason))
            throw ReadError(reason);
        bytes.resize(used + got);
    } while (got > 0);
    return bytes;
}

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

LoadOutcome LoadInput(const std::string &in, GroupTable &table, ReadListener *listener, std::string &why)
{
    LoadOutcome outcome;
    if (in == "-") {
        const std::string bytes = ReadStandardInput();
        outcome = ReadEmpathyText(bytes, table, StdinName, listener);
        if (outcome == LoadOutcome::NothingToRead)
            why = bytes.empty() ? "standard input is empty" : "standard input holds only a byte order mark";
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

void WriteTable(const GroupTable &table, const std::string &out)
{
    // A path that leads to standard output (/dev/stdout) is written as the
    // stream it is: at its place, appending where the shell appends, never replaced.
    if (out.empty() || out == "-" || fs::IsStandardOutput(out))
        WriteStandardOutput([&table](TextSink &sink) { WriteEmpathy(table, sink); });
    else
        SaveEmpathyFile(out, table);
}

void Print(std::string_view text)
{
    fs::File out = fs::StandardOutput();
    std::string reason;
    if (!out.Write(text, reason))
        throw WriteError(reason);
}

} // namespace varnoleth::cli
