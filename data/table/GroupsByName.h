#pragma once
// The first group bearing each name, found in one look-up. An open hash table
// of group indices in one array: building it costs one allocation however
// many groups the table has, which matters when small texts are read many
// thousands of times a second, and a look-up touches one array.

#include "GroupTable.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace varnoleth {

class GroupsByName {
public:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    explicit GroupsByName(const GroupTable &table) : table_(table)
    {
        std::size_t size = 16;
        while (size < 2 * std::size_t{table.GroupCount})
            size *= 2;
        mask_ = size - 1;
        slots_.assign(size, None);
        for (std::uint32_t j = 0; j < table.GroupCount; ++j) {
            std::uint32_t &slot = slots_[SlotOf(table.Groups[j].Name)];
            if (slot == None)
                slot = j; // a later group of the same name is not the first
        }
    }

    // The first group of that name, or None.
    std::uint32_t First(std::string_view name) const { return slots_[SlotOf(name)]; }

private:
    // The slot of that name: the one holding its first group, or the empty
    // one where it would go.
    std::size_t SlotOf(std::string_view name) const
    {
        for (std::size_t i = std::hash<std::string_view>()(name) & mask_;; i = (i + 1) & mask_) {
            const std::uint32_t slot = slots_[i];
            if (slot == None || table_.Groups[slot].Name == name)
                return i;
        }
    }

    const GroupTable &table_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

} // namespace varnoleth
