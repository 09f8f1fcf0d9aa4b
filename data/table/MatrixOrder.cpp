/*
 * Picks and orders the group indexes the relations matrix shows. MatrixGroups walks the table in
 * index order and keeps each named group whose name contains the filter, or that the optional
 * alsoKeeps callback accepts. It then reorders them with a stable sort, so groups with equal keys
 * keep their index order: either by case-folded name, or by the pivot group's rates towards them.
 */
#include "MatrixOrder.h"

#include <algorithm>

namespace varnoleth {

namespace {

// Folds only the ASCII capitals; every other byte, including those above 127, compares as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compares as unsigned, so bytes above 127 sort after ASCII rather than before it.
        return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
    });
}

} // namespace

bool NameMatches(std::string_view name, std::string_view filter)
{
    if (filter.size() > name.size())
        return false;
    // Tries each start where the filter still fits: "Rebels" (6) with "bel" (3) tries starts 0 to
    // 3 and matches at 2.
    for (std::size_t start = 0; start + filter.size() <= name.size(); ++start) {
        std::size_t k = 0;
        while (k < filter.size() && Lower(name[start + k]) == Lower(filter[k]))
            ++k;
        if (k == filter.size())
            return true;
    }
    return false;
}

std::vector<std::uint32_t> MatrixGroups(const GroupTable &table, std::string_view filter, MatrixOrder order,
                                        std::uint32_t pivot, const std::function<bool(std::uint32_t group)> &alsoKeeps)
{
    std::vector<std::uint32_t> groups;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        const std::string &name = table.Groups[i].Name;
        // An unnamed group is never shown, even when alsoKeeps would keep it.
        if (!name.empty() && (NameMatches(name, filter) || (alsoKeeps && alsoKeeps(i))))
            groups.push_back(i);
    }
    switch (order) {
    case MatrixOrder::File:
        break;
    case MatrixOrder::Name:
        std::stable_sort(groups.begin(), groups.end(), [&table](std::uint32_t a, std::uint32_t b) {
            return LessIgnoringCase(table.Groups[a].Name, table.Groups[b].Name);
        });
        break;
    case MatrixOrder::ByRow:
        if (!table.InRange(pivot))
            break;
        std::stable_sort(groups.begin(), groups.end(), [&table, pivot](std::uint32_t a, std::uint32_t b) {
            // The pivot sorts before every other group; the rest go by descending rate, with ties
            // left in index order.
            if ((a == pivot) != (b == pivot))
                return a == pivot;
            return table.GetEmpathy(pivot, a) > table.GetEmpathy(pivot, b);
        });
        break;
    }
    return groups;
}

} // namespace varnoleth
