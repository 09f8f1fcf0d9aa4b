#pragma once
// The reputation model in memory: a growable table of groups, each with four
// event values and a rate towards every group of the table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

// The most groups a table may hold. The rate table takes 4 bytes per ordered
// pair of groups, so this bounds it at 1 GiB; real files hold a few thousand
// groups at most. The reader refuses a file of more sections before anything
// is allocated, and what adds groups to a table (a new group, a merge) refuses
// to pass it, so that no file is written that no load takes.
constexpr std::uint32_t MaxGroups = 16384;

// Throws TooManyGroupsError when a table of count groups would hold more than
// MaxGroups; what names the change in the message ("adding a group").
void CheckGroupCount(std::uint64_t count, std::string_view what);

// One reputation group. An empty Name marks a deleted or unnamed group, which
// keeps its index, values and rates until the table is reloaded or cleared.
struct TGroup {
    std::string Name; // 8-bit text, compared byte for byte
    float ObjectDestruction = 0.0f;
    float MissionSuccess = 0.0f;
    float MissionFailure = 0.0f;
    float MissionAbortion = 0.0f;
    // Position j holds the rate towards the group of index j. At least
    // GroupCount positions for a group in use; the rest is spare room.
    std::vector<float> Empathy;
};

// A group table. The program works on one process-wide instance through the
// free functions below; the reader fills a fresh table and swaps it in whole,
// so a failed load leaves the live one untouched.
//
// Indexes are unsigned 32-bit; an index at or above GroupCount is out of range:
// getters then answer "" or 0.0 and setters do nothing.
class GroupTable {
public:
    // Groups.size() is the capacity; only the first GroupCount entries are in use.
    std::vector<TGroup> Groups;
    std::uint32_t GroupCount = 0;

    void ClearGroups();
    std::uint32_t GetGroupCount() const { return GroupCount; }

    // Appends a group with the given name (any text, also "" or a name in use);
    // every group, the new one included, gets a rate of 0.0 towards it.
    // Storage grows to twice the needed count whenever it runs short.
    void AddGroup(const std::string &name);
    // Takes back the group added last (the inverse of AddGroup, for undoing
    // it): the count drops by one and the group's name and values go; the
    // storage stays for the next AddGroup, which sets everything anew.
    void RemoveLastGroup();

    std::string GetGroupName(std::uint32_t index) const;
    float GetObjectDestruction(std::uint32_t index) const;
    float GetMissionSuccess(std::uint32_t index) const;
    float GetMissionFailure(std::uint32_t index) const;
    float GetMissionAbortion(std::uint32_t index) const;
    float GetEmpathy(std::uint32_t row, std::uint32_t col) const;

    void SetGroupName(std::uint32_t index, const std::string &name);
    void SetObjectDestruction(std::uint32_t index, float value);
    void SetMissionSuccess(std::uint32_t index, float value);
    void SetMissionFailure(std::uint32_t index, float value);
    void SetMissionAbortion(std::uint32_t index, float value);
    void SetEmpathy(std::uint32_t row, std::uint32_t col, float value);

    // Exactly n groups, unnamed, all values and rates 0.0, no spare room.
    void Reset(std::uint32_t n);

    bool InRange(std::uint32_t index) const { return index < GroupCount; }
};

// The named groups: what the group list, a save and the relations matrix
// show. A group with an empty name (deleted or unnamed) is none of them.
std::vector<std::uint32_t> NamedGroupIndexes(const GroupTable &table); // in index order
std::uint32_t NamedGroupCount(const GroupTable &table);

// The process-wide table the program edits.
GroupTable &Table();

void ClearGroups();
std::uint32_t GetGroupCount();
void AddGroup(const std::string &name);
void RemoveLastGroup();

std::string GetGroupName(std::uint32_t index);
float GetObjectDestruction(std::uint32_t index);
float GetMissionSuccess(std::uint32_t index);
float GetMissionFailure(std::uint32_t index);
float GetMissionAbortion(std::uint32_t index);
float GetEmpathy(std::uint32_t row, std::uint32_t col);

void SetGroupName(std::uint32_t index, const std::string &name);
void SetObjectDestruction(std::uint32_t index, float value);
void SetMissionSuccess(std::uint32_t index, float value);
void SetMissionFailure(std::uint32_t index, float value);
void SetMissionAbortion(std::uint32_t index, float value);
void SetEmpathy(std::uint32_t row, std::uint32_t col, float value);

} // namespace varnoleth
