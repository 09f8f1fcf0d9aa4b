#pragma once
// The rules for a group name a person types, in the name dialog and on the
// command line alike: the name is cleaned into what the game reads as a
// nickname, and it may not be one a group already bears.

#include "GroupTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnoleth {

// The cleaned form of a typed name (UTF-8): trimmed of characters up to 32 at
// both ends, converted into the system's code page, and every byte other than
// an ASCII digit, an ASCII letter or '_' turned into '_': a character that page
// holds as two bytes becomes two (Chinese in code page 936), one it lacks
// becomes one, as does a byte that is no UTF-8.
// Letters keep their case. Empty when the text held nothing but blanks.
std::string CleanGroupName(std::string_view typed);

// True when a group of the table bears name, byte for byte and with regard to
// case. Unnamed (deleted) groups never block a name.
bool NameTaken(const GroupTable &table, std::string_view name);

// A typed name for a new group, or a group's new name, cleaned and checked:
// Empty when nothing is left once cleaned, Taken when a group bears the
// cleaned name (the group to be renamed included), else Free.
enum class NameVerdict { Free, Empty, Taken };
struct VettedName {
    std::string name; // cleaned
    NameVerdict verdict = NameVerdict::Empty;
};
VettedName VetName(const GroupTable &table, std::string_view typed);

// The first group bearing name, and how many do. Unnamed groups bear no name:
// the empty name finds none.
struct GroupsNamed {
    std::optional<std::uint32_t> first;
    std::uint32_t count = 0;
};
GroupsNamed FindGroupsNamed(const GroupTable &table, std::string_view name);

} // namespace varnoleth
