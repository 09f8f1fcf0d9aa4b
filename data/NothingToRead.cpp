/*
 * Turns a load that read nothing into a short reason and message. A missing section gets one fixed
 * reason; otherwise a file's path is examined again to tell a missing file, folder, other kind or
 * examination error from a regular file, whose size picks the empty or byte order mark reason.
 * Standard input is judged the same way from its bytes.
 */
#include "NothingToRead.h"

#include "FileSystem.h"

namespace varnoleth {

namespace {

// A file whose lines hold no header: a binary, or text in another encoding.
const char *const NoSectionReason = "no [RepChangeEffects] section (a binary file or UTF-16 text has none)";

} // namespace

std::string WhyNothingToRead(const std::string &path, LoadOutcome outcome)
{
    if (outcome == LoadOutcome::NoSection)
        return NoSectionReason;
    const fs::PathInfo info = fs::Examine(path);
    switch (info.kind) {
    case fs::PathKind::Missing: return "no such file";
    case fs::PathKind::Directory: return "a folder, not a regular file";
    case fs::PathKind::Other: return "not a regular file";
    case fs::PathKind::Unknown: return info.error;
    case fs::PathKind::Regular: break;
    }
    // For a regular file, size zero means empty, and any other size is reported as holding only a
    // byte order mark.
    return info.size == 0 ? "the file is empty" : "the file holds only a byte order mark";
}

std::string WhyNothingOnStandardInput(std::string_view bytes, LoadOutcome outcome)
{
    if (outcome == LoadOutcome::NoSection)
        return NoSectionReason;
    return bytes.empty() ? "standard input is empty" : "standard input holds only a byte order mark";
}

std::string NothingToReadMessage(std::string_view name, std::string_view why)
{
    std::string message = "nothing to read in \"";
    message.append(name).append("\": ").append(why);
    return message;
}

} // namespace varnoleth
