/*
 * Keeps the group table in memory and answers or edits it by index. Groups.size() is capacity and
 * GroupCount is how many are in use: AddGroup grows both the group list and each group's Empathy
 * row to twice the needed count, RemoveLastGroup keeps the storage, and Reset sizes everything
 * exactly. Every getter and setter checks its indexes against GroupCount first, so an out-of-range
 * index reads as "" or 0.0 and writes nothing. The free functions at the end all forward to the
 * one static table that Table() returns.
 */
#include "GroupTable.h"

#include "base/DataErrors.h"

namespace varnoleth {

void CheckGroupCount(std::uint64_t count, std::string_view what)
{
    // A count equal to MaxGroups passes; only one above it throws.
    if (count > MaxGroups)
        throw TooManyGroupsError(what, count, MaxGroups);
}

void GroupTable::ClearGroups()
{
    Groups.clear();
    // shrink_to_fit is only a request to release capacity; the table is correct whether or not the
    // memory goes.
    Groups.shrink_to_fit();
    GroupCount = 0;
}

void GroupTable::AddGroup(const std::string &name)
{
    // Example: after Reset(3), Groups.size() is 3; adding makes n = 4 and resizes to 8, so the
    // next four adds need no resize.
    const std::uint32_t n = GroupCount + 1;
    GroupCount = n;
    if (Groups.size() < n)
        Groups.resize(2 * static_cast<std::size_t>(n));

    // The slot may still hold an earlier group left by RemoveLastGroup, so every field is set here
    // rather than trusted.
    TGroup &added = Groups[n - 1];
    added.Name = name;
    added.ObjectDestruction = added.MissionSuccess = added.MissionFailure = added.MissionAbortion = 0.0f;
    // The new row has exactly n entries, so the loop below does not resize it.
    added.Empathy.assign(n, 0.0f);

    for (std::uint32_t i = 0; i < n; ++i) {
        std::vector<float> &rates = Groups[i].Empathy;
        if (rates.size() < n)
            rates.resize(2 * static_cast<std::size_t>(n), 0.0f);
        // Column n-1 may still hold a rate towards a group removed before, so each row's column
        // n-1 is zeroed even when it needed no growth.
        rates[n - 1] = 0.0f;
    }
}

void GroupTable::RemoveLastGroup()
{
    // On an empty table this returns without changing anything.
    if (GroupCount == 0)
        return;
    --GroupCount;
    TGroup &removed = Groups[GroupCount];
    removed.Name = std::string();
    // The Empathy row is left as it is; AddGroup overwrites it when the slot is reused.
    removed.ObjectDestruction = removed.MissionSuccess = removed.MissionFailure = removed.MissionAbortion = 0.0f;
}

std::vector<std::uint32_t> NamedGroupIndexes(const GroupTable &table)
{
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (!table.Groups[i].Name.empty())
            named.push_back(i);
    }
    return named;
}

std::uint32_t NamedGroupCount(const GroupTable &table)
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i)
        count += table.Groups[i].Name.empty() ? 0 : 1;
    return count;
}

void GroupTable::Reset(std::uint32_t n)
{
    // Clearing first makes resize build all n groups fresh; a plain resize would keep the names
    // and values of the first groups.
    Groups.clear();
    Groups.resize(n);
    for (TGroup &g : Groups)
        g.Empathy.assign(n, 0.0f);
    GroupCount = n;
}

std::string GroupTable::GetGroupName(std::uint32_t index) const
{
    // The name is returned as a copy, so it does not change when the table is later edited.
    return InRange(index) ? Groups[index].Name : std::string();
}

float GroupTable::GetObjectDestruction(std::uint32_t index) const
{
    return InRange(index) ? Groups[index].ObjectDestruction : 0.0f;
}

float GroupTable::GetMissionSuccess(std::uint32_t index) const
{
    return InRange(index) ? Groups[index].MissionSuccess : 0.0f;
}

float GroupTable::GetMissionFailure(std::uint32_t index) const
{
    return InRange(index) ? Groups[index].MissionFailure : 0.0f;
}

float GroupTable::GetMissionAbortion(std::uint32_t index) const
{
    return InRange(index) ? Groups[index].MissionAbortion : 0.0f;
}

float GroupTable::GetEmpathy(std::uint32_t row, std::uint32_t col) const
{
    // Both indexes are checked; the column indexes the row's Empathy, which holds at least
    // GroupCount entries for a group in use.
    return InRange(row) && InRange(col) ? Groups[row].Empathy[col] : 0.0f;
}

void GroupTable::SetGroupName(std::uint32_t index, const std::string &name)
{
    if (InRange(index))
        Groups[index].Name = name;
}

void GroupTable::SetObjectDestruction(std::uint32_t index, float value)
{
    if (InRange(index))
        Groups[index].ObjectDestruction = value;
}

void GroupTable::SetMissionSuccess(std::uint32_t index, float value)
{
    if (InRange(index))
        Groups[index].MissionSuccess = value;
}

void GroupTable::SetMissionFailure(std::uint32_t index, float value)
{
    if (InRange(index))
        Groups[index].MissionFailure = value;
}

void GroupTable::SetMissionAbortion(std::uint32_t index, float value)
{
    if (InRange(index))
        Groups[index].MissionAbortion = value;
}

void GroupTable::SetEmpathy(std::uint32_t row, std::uint32_t col, float value)
{
    if (InRange(row) && InRange(col))
        Groups[row].Empathy[col] = value;
}

GroupTable &Table()
{
    // The function-local static is built on the first call, and C++ makes that first construction
    // thread-safe.
    static GroupTable table;
    return table;
}

void ClearGroups() { Table().ClearGroups(); }
std::uint32_t GetGroupCount() { return Table().GetGroupCount(); }
void AddGroup(const std::string &name) { Table().AddGroup(name); }
void RemoveLastGroup() { Table().RemoveLastGroup(); }

std::string GetGroupName(std::uint32_t index) { return Table().GetGroupName(index); }
float GetObjectDestruction(std::uint32_t index) { return Table().GetObjectDestruction(index); }
float GetMissionSuccess(std::uint32_t index) { return Table().GetMissionSuccess(index); }
float GetMissionFailure(std::uint32_t index) { return Table().GetMissionFailure(index); }
float GetMissionAbortion(std::uint32_t index) { return Table().GetMissionAbortion(index); }
float GetEmpathy(std::uint32_t row, std::uint32_t col) { return Table().GetEmpathy(row, col); }

void SetGroupName(std::uint32_t index, const std::string &name) { Table().SetGroupName(index, name); }
void SetObjectDestruction(std::uint32_t index, float value) { Table().SetObjectDestruction(index, value); }
void SetMissionSuccess(std::uint32_t index, float value) { Table().SetMissionSuccess(index, value); }
void SetMissionFailure(std::uint32_t index, float value) { Table().SetMissionFailure(index, value); }
void SetMissionAbortion(std::uint32_t index, float value) { Table().SetMissionAbortion(index, value); }
void SetEmpathy(std::uint32_t row, std::uint32_t col, float value) { Table().SetEmpathy(row, col, value); }

} // namespace varnoleth
