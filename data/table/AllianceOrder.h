#pragma once
// "By alliance": an order of groups in which groups that rate the others alike,
// and are rated alike, stand together, so that a mod's blocs show as squares on
// the diagonal of the relations matrix.
//
// Each group is described by its row of rates (towards the others) and its
// column of rates (the others' towards it), both over the groups being ordered;
// two groups are as far apart as these differ (Euclidean distance). A group's
// rate towards itself, which the file does not hold, counts as its highest rate
// towards another group: a group is its own best friend. So two groups that
// rate each other as highly as they rate anyone look alike in that too, and
// two foes do not, however alike they see the rest. The groups are clustered
// hierarchically with average linkage (UPGMA); the order is the order of the
// leaves of that tree, where of two clusters joined the one holding the group
// that comes first in the file goes first. Every cluster of the tree, a bloc
// among them, therefore stands together, and equal distances are settled in
// file order, so the same table always gives the same order.

#include "GroupTable.h"

#include <cstdint>
#include <vector>

namespace varnoleth {

// The groups (indexes of the table, in file order; any subset, typically the
// named groups a view shows) in alliance order. Indexes out of range are
// dropped.
std::vector<std::uint32_t> AllianceOrder(const GroupTable &table, const std::vector<std::uint32_t> &groups);

// How AllianceOrder does its work, for tests and benchmarks: 0 threads means as
// many as the machine has.
struct AllianceTuning {
    unsigned threads = 0;
};
std::vector<std::uint32_t> AllianceOrder(const GroupTable &table, const std::vector<std::uint32_t> &groups,
                                         const AllianceTuning &tuning);

} // namespace varnoleth
