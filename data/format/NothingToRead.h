#pragma once
// Why a load found nothing to read, in the words the command line and the
// window both use: nothing to read in "x.ini": the file is empty.

#include "EmpathyFile.h"

#include <string>
#include <string_view>

namespace varnoleth {

// Why the load of the file at path came back NothingToRead or NoSection: "no
// such file", "a folder, not a regular file", "the file is empty"…
std::string WhyNothingToRead(const std::string &path, LoadOutcome outcome);

// Why an input without any [RepChangeEffects] section has none, told honestly
// from what it holds: only blank lines and comments, UTF-16 text, a binary
// file, or lines of text none of which opens a section. For bytes in memory,
// and for the file at path, read once more block by block.
std::string WhyNoSection(std::string_view bytes);
std::string WhyNoSectionIn(const std::string &path);

// The same for bytes read from standard input.
std::string WhyNothingOnStandardInput(std::string_view bytes, LoadOutcome outcome);

// "nothing to read in \"NAME\": WHY".
std::string NothingToReadMessage(std::string_view name, std::string_view why);

} // namespace varnoleth
