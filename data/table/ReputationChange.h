#pragma once
// The reputation change a group sees when the player destroys one object of
// another group: that group's object_destruction value times its rate towards
// the one that sees it. The Single Edit page shows it for every group beside
// the rates of the group shown.

#include "GroupTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnoleth {

// group's object_destruction times its rate towards other: the exact product
// of the two singles, rounded once to a single. Towards itself the change is
// the object_destruction value alone (a group's rate towards itself counts for
// nothing). A product beyond the single range throws OverflowError, whose
// detail names the product and the two groups.
float ReputationChange(const GroupTable &table, std::uint32_t group, std::uint32_t other);

// The change as ReputationChange gives it, or nothing where the product lies
// beyond the single range: a view marks that one and goes on with the others.
std::optional<float> ReputationChangeInRange(const GroupTable &table, std::uint32_t group, std::uint32_t other);

// What an overflow of the changes of group towards each of others (one or
// more) tells after the message; the first few are named.
std::string ChangesOverflowDetail(const GroupTable &table, std::uint32_t group,
                                  const std::vector<std::uint32_t> &others);

} // namespace varnoleth
