#pragma once
// Which groups the relations matrix shows, and in which order: the named
// groups, kept by a filter on their names, in file order, by name, or by one
// group's rates towards them so that its friends and foes cluster.

#include "GroupTable.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace varnoleth {

enum class MatrixOrder {
    File,  // by group index
    Name,  // by name, ASCII letters without regard to case, then by index
    ByRow, // by the pivot group's rate towards each group, highest first, then by index
};

// True when name contains filter, ASCII letters compared without regard to
// case; the empty filter is in every name.
bool NameMatches(std::string_view name, std::string_view filter);

// The indexes of the named groups whose names contain filter, and of those
// that also keeps (a group whose readable name the filter matches), in the
// order asked. For ByRow, pivot is the group whose rates order the others; it
// comes first itself (its rate towards itself means nothing). A pivot out of
// range orders by file.
std::vector<std::uint32_t> MatrixGroups(const GroupTable &table, std::string_view filter, MatrixOrder order,
                                        std::uint32_t pivot = 0,
                                        const std::function<bool(std::uint32_t group)> &alsoKeeps = nullptr);

} // namespace varnoleth
