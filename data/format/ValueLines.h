#pragma once
// Where values stand in the text of an empathy.ini: for the groups and values
// asked about, the line that set each last, as the reader takes them (a later
// line of a section overrides an earlier one; a section's name is its last
// "group" line). One walk over the lines, taken apart by the reader's own
// line reader and parser, a file read whole as the reader reads it.
// Meant for the few values a message points at, such as a merge's conflicts;
// the reader itself keeps no lines.

#include "table/GroupMatch.h"
#include "table/ValueKinds.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace varnoleth {

class ValueLines {
public:
    // Asks for the line of a group's value: one of its event values, or its
    // rate towards the groups named target (a rate line names a name, so it
    // sets the rate towards every group of it). The group's own line comes
    // with every question.
    void Ask(const GroupKey &group, ValueKind kind, std::string_view target = {});

    // Walks the text (a whole file, as read) and answers every question asked so far.
    void Find(std::string_view text);
    // The same for the file at path, read whole. Throws what ReadWholeFile
    // throws: OpenError, ReadError, ChangedWhileReadError.
    void FindInFile(const std::string &path);

    // The line of the "group" line that names the group; 0 when no section of
    // the text bears that name that many times.
    std::uint64_t GroupLine(const GroupKey &group) const;
    // The line that set the value last; where no line set it (it is 0 then),
    // the group's line; 0 when the group is not in the text or was not asked about.
    std::uint64_t Line(const GroupKey &group, ValueKind kind, std::string_view target = {}) const;

private:
    struct Lines {
        std::uint64_t group = 0;
        std::array<std::uint64_t, EventKindCount> events{};
        std::map<std::string, std::uint64_t, std::less<>> rates; // by target name
    };
    std::map<GroupKey, Lines> asked_;
};

} // namespace varnoleth
