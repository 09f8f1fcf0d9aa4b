#pragma once
// Why a load found nothing to read, in the words the command line and the
// window both use: nothing to read in "x.ini": the file is empty.

#include "FileStructure.h"

#include <string>
#include <string_view>

namespace varnoleth {

// Why the load of the file at path came back NothingToRead or NoSection: "no
// such file", "a folder, not a regular file", "the file is empty"…
std::string WhyNothingToRead(const std::string &path, LoadOutcome outcome);

// The same for bytes read from standard input.
std::string WhyNothingOnStandardInput(std::string_view bytes, LoadOutcome outcome);

// "nothing to read in \"NAME\": WHY".
std::string NothingToReadMessage(std::string_view name, std::string_view why);

} // namespace varnoleth
