#pragma once
// How tables are matched group by group, as a save writes them: by name, not
// by index. Where several groups bear one name, the k-th of that name in one
// table meets the k-th in the other. Unnamed groups take no part: a save
// drops them. Values count as the same when ValueToText writes them alike, so
// a file and its normalized form match value for value. diff and merge both
// compare this way.

#include "GroupTable.h"

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace varnoleth {

// A named group as matching knows it: its name and which of the groups of
// that name it is.
struct GroupKey {
    std::string name;
    std::uint32_t occurrence = 1; // 1 for the first group of the name

    auto operator<=>(const GroupKey &) const = default;
};

// A named group of a table for a report: its key, and whether the name is
// borne by more than one group (in any of the tables compared), so that the
// report says which one it means.
struct GroupRef {
    std::string name;
    std::uint32_t occurrence = 1;
    bool repeated = false;
    std::uint32_t index = 0; // the group's index in its table
};

// The named groups of a table in index order, each with its key.
struct NamedGroups {
    explicit NamedGroups(const GroupTable &table);

    std::vector<GroupKey> keys;
    std::vector<std::uint32_t> indexes; // the group index of each key in its table

    std::size_t Size() const { return keys.size(); }
};

constexpr std::uint32_t NoMatch = 0xFFFFFFFFu;

// For each named group of a (by its position in a.keys), the position of the
// same group in b.keys, or NoMatch.
std::vector<std::uint32_t> MatchGroups(const NamedGroups &a, const NamedGroups &b);

// The names borne by more than one group in any of the tables.
std::set<std::string> RepeatedNames(std::initializer_list<const NamedGroups *> tables);

// Whether a save writes the two values alike. The same bits always are.
bool WrittenAlike(float a, float b);

} // namespace varnoleth
