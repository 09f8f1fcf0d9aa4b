#pragma once
// The commands of varnoleth-cli, each a thin use of the data core.

#include "table/MassEdit.h"
#include "table/TableMerge.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnoleth::cli {

// Exit codes, also listed in the usage text and the README.
enum ExitCode : int {
    Success = 0,
    Failed = 1,        // the other commands: a file could not
                       // be read or written, or a value did not convert or overflowed
    Found = 1,         // lint: something was found; diff: the files differ;
                       // merge: a conflict is left unsettled
    Usage = 2,         // wrong arguments
    NothingToRead = 3, // no such file, not a regular file, an empty file, no section
    Trouble = 4,       // lint, diff and merge: a file could not be read, or output not written
};

int Check(const std::string &in);
int Normalize(const std::string &in, const std::string &out);
// normalize --textconv, git's text conversion for diffs (format/DiffText.h):
// a version that does not load is shown as it is, after a line saying why,
// and that is a success, so that git log -p goes on past it.
int TextConversion(const std::string &in, const std::string &out);
int SetAll(ValueKind kind, const std::string &value, const std::string &in, const std::string &out);
int MultiplyAll(ValueKind kind, const std::string &factor, const std::string &in, const std::string &out);
int ExportJson(const std::string &in, const std::string &out);
// labels: a labels file for the text output (Labels.h), or "".
int Lint(const std::vector<std::string> &files, bool json, bool symmetry, const std::string &labels = "");
int Diff(const std::string &a, const std::string &b, bool json, const std::string &labels = "");
// The inputs of merge, and up to three names for them in messages (labels),
// in the same order.
struct MergeInputs {
    std::string base, ours, theirs;
    std::vector<std::string> labels;
};
int Merge(const MergeInputs &inputs, const std::string &out, MergePrefer prefer, bool json);
int ExportCsv(const std::string &in, const std::string &out, const std::string &labels = "");
int ImportCsv(const std::string &in, const std::string &csv, const std::string &out);

// Groups added and renamed with the name dialog's rules (GroupCommands.cpp):
// a refused name, or a name no group bears, is a usage error.
int AddGroup(const std::string &name, const std::optional<std::string> &like, const std::string &in,
             const std::string &out);
int Rename(const std::string &oldName, const std::string &newName, const std::string &in, const std::string &out);

// Thrown where an input turns out to be no file to read once a command is
// under way (a labels file that is not there): Run tells it as NothingIn does.
struct NothingToReadIn {
    std::string in, why;
};

// Runs a command body, turning the core's errors into a message on standard
// error and the given exit code; running out of memory is "out of memory";
// NothingToReadIn is nothing to read.
int Run(int failureCode, const std::function<int()> &body);

// Tells on standard error that there is nothing to read in the input, and why.
int NothingIn(const std::string &in, const std::string &why);

} // namespace varnoleth::cli
