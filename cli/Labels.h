#pragma once
// --labels FILE: readable names beside the group names of lint's, diff's and
// export-csv's text output, "vn_navy_grp" (Vanir Navy). What is wrong in the
// labels file is a warning on standard error, FILE:LINE: warning: message, and
// the rest is used; it never changes a command's exit code.

#include "base/ShownText.h"
#include "table/GroupLabels.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace varnoleth::cli {

class CommandLabels {
public:
    // Reads the labels file at path ("-": standard input); without a path
    // there are no labels. Throws NothingToReadIn (Commands.h) where there is
    // no such file or a folder, DataError when the file cannot be read.
    explicit CommandLabels(const std::string &path);

    // The labels, or nullptr without --labels.
    const GroupLabels *Labels() const { return path_.empty() ? nullptr : &file_.labels; }

    // " (Vanir Navy)" for a name (in the table's code page) with a label, else "".
    std::string Beside(std::string_view name) const;

    // A message as a person sees it (ShownMessage), with the label after every
    // text it quotes that is a group name with one:
    // "vn_navy_grp" rates itself -> "vn_navy_grp" (Vanir Navy) rates itself.
    std::string Shown(std::string_view message, const QuoteMarks &quotes) const;

    // A table whose named groups count as known names of the labels file.
    void Saw(const GroupTable &table);

    // Tells the labels file's bad lines, and its names that no table seen bears,
    // on standard error in line order. Once; without --labels nothing.
    void Tell();

private:
    std::string path_;
    LabelsFile file_;
    std::unordered_set<std::string> seen_;
    bool told_ = false;
};

} // namespace varnoleth::cli
