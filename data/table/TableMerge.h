#pragma once
// Three tables merged by group name and pair, as diff compares them
// (GroupMatch.h): BASE, the table two copies started from, and OURS and
// THEIRS, the two edited copies. Modders combine mods this way; a merge of
// the file's lines conflicts on lines that say nothing of their groups, and
// everywhere when one copy was reordered or reformatted.
//
// - A value changed on one side only takes that side's value; the same change
//   on both sides is taken once; different changes are a conflict. A value is
//   changed when a save writes it otherwise, so reformatting changes nothing.
// - A group added on one side comes in with its values and rates. A group
//   added on both sides under one name is one group: where the two give it
//   different values, that is a conflict. The rates between groups added on
//   different sides are 0.
// - A group deleted on one side and unchanged on the other is deleted; deleted
//   on one side and changed on the other is a conflict. Changed means: the
//   other side changed a value of BASE that involves the group (one of its
//   event values, its rate towards a group of BASE, or such a group's rate
//   towards it), an edit the deletion would silently lose. Rates towards
//   groups BASE does not have come with those groups' addition, not with it.
// - Groups stand in OURS's order, then come those OURS does not have that the
//   merge keeps (added by THEIRS, or kept by it against OURS's deletion), in
//   THEIRS's order.
// - A merged value is the single of the side it comes from, bit for bit;
//   where both sides have the same, OURS's.
// Unnamed groups and a group's rate towards itself are left out, as a save
// leaves them out; the merged table has neither.

#include "GroupMatch.h"
#include "GroupTable.h"
#include "ValueKinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnoleth {

enum class MergeSide { Ours, Theirs };

// Which side settles conflicts; None leaves them unsettled.
enum class MergePrefer { None, Ours, Theirs };

enum class ConflictKind {
    Value,          // one value, changed differently on the two sides
    DeletedChanged, // a group deleted on one side and changed on the other
};

struct MergeConflict {
    ConflictKind kind = ConflictKind::Value;
    // The value in conflict; for DeletedChanged, the first value of BASE
    // involving the deleted group that the other side changed.
    GroupRef group; // whose value it is
    ValueKind value = ValueKind::ObjectDestruction;
    GroupRef target; // for a rate: towards which group
    // As ValueToText writes them; none where a table has no such value (BASE
    // for a group added on both sides; the deleting side of DeletedChanged).
    std::optional<std::string> base, ours, theirs;

    // DeletedChanged only: the group, the side that deleted it, and how many
    // values of BASE involving it the other side changed.
    GroupRef deleted;
    MergeSide deletedIn = MergeSide::Theirs;
    std::uint32_t changedValues = 0;

    bool settled = false;
    MergeSide took = MergeSide::Ours; // when settled
};

struct MergeResult {
    // The merged table; none when a conflict is left unsettled.
    std::optional<GroupTable> table;
    // Groups deleted against a change first (OURS's order, then THEIRS's),
    // then values in the merged order of groups: per group its event values
    // in the file's order, then its rates in the merged order of targets.
    std::vector<MergeConflict> conflicts;
};

// Throws InvalidOperationError where a differing value is beyond what
// ValueToText can write (a table no save could write either), and
// TooManyGroupsError where the merged table would hold more than MaxGroups.
MergeResult MergeTables(const GroupTable &base, const GroupTable &ours, const GroupTable &theirs,
                        MergePrefer prefer = MergePrefer::None);

} // namespace varnoleth
