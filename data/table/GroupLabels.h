#pragma once
// Readable names for groups. A mod's group names are nicknames (vn_navy_grp,
// fc_x_grp); a labels file tells what each one means, for display beside the
// name. Labels are the user's own: nothing of them goes into empathy.ini.
//
// A labels file is CSV (RFC 4180) in UTF-8, a byte order mark allowed, with two
// cells a record, the group name and its label:
//   group,label
//   vn_navy_grp,Vanir Navy
//   "fc_x_grp","Xenos, the"
// The first record may be the header group,label, which is skipped. Blank lines
// are skipped; blanks around a cell are not part of it. Names are converted into
// the table's code page and match a group's name byte for byte.
//
// Reading takes what it can: a bad line (not two cells, an empty name or
// label, a label with a line break or another control character, a name
// labelled twice, a line that is no UTF-8, broken quoting) is a problem told
// with its line and left out, and the other lines are used. A file of UTF-16
// text, or one whose cells are separated by semicolons, is one problem, and
// nothing of it is used.

#include "GroupTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnoleth {

class GroupLabels {
public:
    struct Entry {
        std::string name;  // in the table's code page
        std::string label; // UTF-8
        std::uint64_t line = 0;
    };

    // The label of the group name (in the table's code page), or nullptr.
    const std::string *Find(std::string_view name) const;
    // The entry of the name, or nullptr.
    const Entry *FindEntry(std::string_view name) const;

    // Labels name (table's code page) label (UTF-8), told at line of the file.
    // False, changing nothing, when the name has a label already.
    bool Add(std::string name, std::string label, std::uint64_t line);

    // The label of the name from now on labels the group renamed to, which
    // keeps it under the group's new name. False, changing nothing, when the
    // name has no label or to has one already.
    bool Rename(std::string_view name, const std::string &to);

    // In the order of the file.
    const std::vector<Entry> &Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;
};

// A line of a labels file that was left out or names no group, and why (UTF-8).
struct LabelProblem {
    std::uint64_t line = 0;
    std::string message;
};

struct LabelsFile {
    GroupLabels labels;
    std::vector<LabelProblem> problems; // in line order
};

// Reads a labels file: every good line into labels, every bad one a problem.
LabelsFile ReadLabels(std::string_view text);

// Adds a problem for every labelled name that known() does not know ("no group
// bears the name"), keeping the problems in line order. The label is kept.
void CheckLabelNames(LabelsFile &file, const std::function<bool(std::string_view name)> &known);

// Reads a labels file for table: ReadLabels, then CheckLabelNames against the
// table's named groups.
LabelsFile ReadLabels(std::string_view text, const GroupTable &table);

} // namespace varnoleth
