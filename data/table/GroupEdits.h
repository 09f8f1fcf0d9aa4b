#pragma once
// Changes of a table's groups beyond single values: a new group made like an
// existing one, a group brought in from another copy of the file, and a group
// renamed. Names are taken as given; the caller vets them first
// (GroupNames.h). Each can be taken back exactly: AddGroupLike by
// GroupTable::RemoveLastGroup, RenameGroup by renaming back to the name it
// returns.

#include "GroupMatch.h"
#include "GroupTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnoleth {

// Appends a group named name that acts as group like does: it gets like's four
// event values, like's rate towards every other group, and every other group's
// rate towards like as its rate towards the new group. The two rates between
// the new group and like are 0 (a group has no rate towards itself to copy),
// and so is the new group's rate towards itself. A like out of range appends
// a group with all values 0, as AddGroup does.
void AddGroupLike(GroupTable &table, const std::string &name, std::uint32_t like);

// Makes group slot of into the group `group` of another copy of the file,
// from, as a merge brings in a group that only one side has: from's name and
// four event values, its rate towards each group of into that from has too,
// and that group's rate towards it; towards and from every other group of
// into, 0. fromIndex maps each group of into to its index in from, or NoMatch
// where from lacks it (positions beyond its end count as NoMatch). The rate
// of slot towards itself is left as it is.
void TakeGroupFrom(GroupTable &into, std::uint32_t slot, const GroupTable &from, std::uint32_t group,
                   const std::vector<std::uint32_t> &fromIndex);

// Gives group the name and returns the name it bore. The group keeps its
// index, so every rate towards it follows it. Out of range: nothing changes
// and the result is empty.
std::string RenameGroup(GroupTable &table, std::uint32_t group, const std::string &name);

} // namespace varnoleth
