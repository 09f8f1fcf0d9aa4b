#pragma once
// Two tables compared as a save writes them: by group name and pair, not by
// text (GroupMatch.h). Unnamed groups and a group's rate towards itself are
// left out, as a save leaves them out.

#include "GroupMatch.h"
#include "GroupTable.h"
#include "ValueKinds.h"

#include <cstdint>
#include <string>
#include <string_view>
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

// Hears the differences of two tables one by one, in TableDiff's order, so
// that tables whose every value differs are compared without keeping any.
class DiffListener {
public:
    virtual ~DiffListener() = default;
    virtual void OnlyInA(const GroupRef &group) = 0;
    virtual void OnlyInB(const GroupRef &group) = 0;
    // target: for a rate, the group it is towards (of A); before and after as
    // ValueToText writes them, valid during the call.
    virtual void Changed(const GroupRef &group, ValueKind kind, const GroupRef *target, std::string_view before,
                         std::string_view after) = 0;
};

void CompareTables(const GroupTable &a, const GroupTable &b, DiffListener &listener);

// True when the tables are the same as a save writes them; stops at the first difference.
bool SameTables(const GroupTable &a, const GroupTable &b);

// All the differences, kept.
TableDiff CompareTables(const GroupTable &a, const GroupTable &b);

} // namespace varnoleth
