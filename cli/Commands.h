#pragma once
// The commands of varnoleth-cli, each a thin use of the data core.

#include "MassEdit.h"

#include <string>

namespace varnoleth::cli {

// Exit codes, also listed in the usage text.
enum ExitCode : int {
    Success = 0,
    Failed = 1,      // the file could not be read or written, or a value did not convert
    Usage = 2,       // wrong arguments
    NothingToRead = 3, // no file, a folder, or an empty file
};

int Check(const std::string &in);
int Normalize(const std::string &in, const std::string &out);
int SetAll(ValueKind kind, const std::string &value, const std::string &in, const std::string &out);
int MultiplyAll(ValueKind kind, const std::string &factor, const std::string &in, const std::string &out);
int ExportJson(const std::string &in);

} // namespace varnoleth::cli
