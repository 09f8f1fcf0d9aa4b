#pragma once
// The rules for a group name a person types, in the name dialog and on the
// command line alike: the name is cleaned into what the game reads as a
// nickname, and it may not be one a group already bears, nor one that differs
// from it only in case: a person reads LI_N_GRP and li_n_grp as one group, and
// a box that finds names by their first letters in any case reaches only one.

#include "GroupTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

// The cleaned form of a typed name (UTF-8): trimmed of characters up to 32 at
// both ends, converted into the system's code page, and every byte other than
// an ASCII digit, an ASCII letter or '_' turned into '_': a character that page
// holds as two bytes becomes two (Chinese in code page 936), one it lacks
// becomes one, as does a byte that is no UTF-8.
// Letters keep their case. Empty when the text held nothing but blanks.
std::string CleanGroupName(std::string_view typed);

// Whether two names are the same but for the case of their letters A to Z
// (a and A); every other byte counts as it is. Equal names are the same too.
bool SameButCase(std::string_view a, std::string_view b);

// The first group of the table whose name is name, or differs from it only in
// case; unnamed (deleted) groups never block a name. renaming: the group to be
// renamed, whose own name in another case is free (a change of case), while
// its own name as it is stays taken (renaming so changes nothing).
std::optional<std::uint32_t> GroupTakingName(const GroupTable &table, std::string_view name,
                                             std::optional<std::uint32_t> renaming = std::nullopt);
// True when GroupTakingName finds a group.
bool NameTaken(const GroupTable &table, std::string_view name, std::optional<std::uint32_t> renaming = std::nullopt);

// A typed name for a new group, or a group's new name, cleaned and checked:
// Empty when nothing is left once cleaned, Taken when a group bears the
// cleaned name or one that differs from it only in case (the group to be
// renamed included, but for a change of its case), else Free.
enum class NameVerdict { Free, Empty, Taken };
struct VettedName {
    std::string name; // cleaned
    NameVerdict verdict = NameVerdict::Empty;
    std::optional<std::uint32_t> takenBy; // the group that bears it, when Taken
};
VettedName VetName(const GroupTable &table, std::string_view typed,
                   std::optional<std::uint32_t> renaming = std::nullopt);

// Every pair of named groups whose names differ only in case (not the same
// bytes): the later group of each pair with the first group before it that
// bears such a name. A name repeated as it is pairs once, with its first group.
struct CaseTwin {
    std::uint32_t group; // the later one
    std::uint32_t first; // the first group whose name differs from it only in case
};
std::vector<CaseTwin> CaseTwins(const std::vector<std::string_view> &names);

// The first group bearing name, and how many do. Unnamed groups bear no name:
// the empty name finds none.
struct GroupsNamed {
    std::optional<std::uint32_t> first;
    std::uint32_t count = 0;
};
GroupsNamed FindGroupsNamed(const GroupTable &table, std::string_view name);

} // namespace varnoleth
