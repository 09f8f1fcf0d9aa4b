#pragma once
// Changes of a table's groups beyond single values: a new group made like an
// existing one, and a group renamed. Names are taken as given; the caller
// vets them first (GroupNames.h). Each can be taken back exactly: AddGroupLike
// by GroupTable::RemoveLastGroup, RenameGroup by renaming back to the name it
// returns.

#include "GroupTable.h"

#include <cstdint>
#include <string>

namespace varnoleth {

// Appends a group named name that acts as group like does: it gets like's four
// event values, like's rate towards every other group, and every other group's
// rate towards like as its rate towards the new group. The two rates between
// the new group and like are 0 (a group has no rate towards itself to copy),
// and so is the new group's rate towards itself. A like out of range appends
// a group with all values 0, as AddGroup does.
void AddGroupLike(GroupTable &table, const std::string &name, std::uint32_t like);

// Gives group the name and returns the name it bore. The group keeps its
// index, so every rate towards it follows it. Out of range: nothing changes
// and the result is empty.
std::string RenameGroup(GroupTable &table, std::uint32_t group, const std::string &name);

} // namespace varnoleth
