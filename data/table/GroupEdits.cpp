/*
 * Edits a GroupTable's groups in place. AddGroupLike and TakeGroupFrom fill one group's event
 * values and both directions of its rates: its own Empathy row and its entry in every other
 * group's Empathy. RenameGroup only swaps the name.
 */
#include "GroupEdits.h"

#include "ValueKinds.h"

namespace varnoleth {

void AddGroupLike(GroupTable &table, const std::string &name, std::uint32_t like)
{
    table.AddGroup(name);
    if (!table.InRange(like))
        return;
    // AddGroup appends, so the new group is the last one. The range check on like comes after
    // AddGroup, so an out-of-range like still leaves the plain appended group. The loop stops
    // before added, so the new group's rate towards itself stays as AddGroup set it.
    const std::uint32_t added = table.GroupCount - 1;
    TGroup &copy = table.Groups[added];
    const TGroup &model = table.Groups[like];
    copy.ObjectDestruction = model.ObjectDestruction;
    copy.MissionSuccess = model.MissionSuccess;
    copy.MissionFailure = model.MissionFailure;
    copy.MissionAbortion = model.MissionAbortion;
    for (std::uint32_t j = 0; j < added; ++j) {
        if (j == like)
            continue; // the pair between the two stays 0, as AddGroup left it
        copy.Empathy[j] = model.Empathy[j];
        table.Groups[j].Empathy[added] = table.Groups[j].Empathy[like];
    }
}

void TakeGroupFrom(GroupTable &into, std::uint32_t slot, const GroupTable &from, std::uint32_t group,
                   const std::vector<std::uint32_t> &fromIndex)
{
    if (!into.InRange(slot) || !from.InRange(group))
        return;
    const TGroup &model = from.Groups[group];
    TGroup &taken = into.Groups[slot];
    taken.Name = model.Name;
    // The event values are copied through the member pointers of ValueKinds, one for each of the
    // EventKindCount kinds.
    for (std::size_t e = 0; e < EventKindCount; ++e)
        taken.*ValueKinds[e].field = model.*ValueKinds[e].field;
    for (std::uint32_t k = 0; k < into.GroupCount; ++k) {
        if (k == slot)
            continue;
        // fromIndex may be shorter than into or name an index from lacks; either way, both rates
        // fall to 0.
        const std::uint32_t other = k < fromIndex.size() ? fromIndex[k] : NoMatch;
        const bool shared = other != NoMatch && from.InRange(other);
        taken.Empathy[k] = shared ? model.Empathy[other] : 0.0f;
        into.Groups[k].Empathy[slot] = shared ? from.Groups[other].Empathy[group] : 0.0f;
    }
}

std::string RenameGroup(GroupTable &table, std::uint32_t group, const std::string &name)
{
    if (!table.InRange(group))
        return std::string();
    // The old name is moved out before the new one is assigned, so it can be returned without a
    // copy.
    std::string old = std::move(table.Groups[group].Name);
    table.Groups[group].Name = name;
    return old;
}

} // namespace varnoleth
