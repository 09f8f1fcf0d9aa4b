#pragma once
// Two tables compared as a save writes them: by group name and pair, not by
// text (GroupMatch.h). Unnamed groups and a group's rate towards itself are
// left out, as a save leaves them out.

#include "GroupMatch.h"
#include "GroupTable.h"
#include "ValueKinds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnoleth {

struct ValueChange {
    GroupRef group;
    ValueKind kind = ValueKind::ObjectDestruction; // Empathy for a rate
    GroupRef target;                               // for a rate: towards which group
    std::string before, after;                     // as ValueToText writes them
};

struct TableDiff {
    std::vector<GroupRef> onlyInA; // in A's order
    std::vector<GroupRef> onlyInB; // in B's order
    // In A's order of groups; per group its event values in the file's order,
    // then its rates in A's order of target groups.
    std::vector<ValueChange> changes;

    bool Same() const { return onlyInA.empty() && onlyInB.empty() && changes.empty(); }
};

TableDiff CompareTables(const GroupTable &a, const GroupTable &b);

} // namespace varnoleth
