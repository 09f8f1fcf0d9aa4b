/*
 * Builds the words an error message uses for a place in the table. A named group is shown by its
 * quoted name, and a group without a name by its section number counted from 1. A rate names both
 * groups of its pair.
 */
#include "ValuePlaces.h"

#include "base/ShownText.h"

namespace varnoleth {

std::string GroupLabel(const GroupTable &table, std::uint32_t group)
{
    const std::string name = table.GetGroupName(group);
    // Index 2 without a name reads "the unnamed group of section 3". Widening to 64 bits keeps the
    // +1 from wrapping at the largest index.
    return name.empty() ? "the unnamed group of section " + std::to_string(std::uint64_t{group} + 1)
                        : "group " + ShownQuote(name);
}

std::string ValuePlace(const GroupTable &table, ValueKind kind, std::uint32_t group, std::uint32_t towards)
{
    if (kind != ValueKind::Empathy)
        return GroupLabel(table, group);
    return "the rate of " + GroupLabel(table, group) + " towards " + GroupLabel(table, towards);
}

std::string ChangeOverflowDetail(const GroupTable &table, std::uint32_t group, std::uint32_t other)
{
    return "the change per destroyed object, " + std::string(Info(ValueKind::ObjectDestruction).name) + " times "
           + ValuePlace(table, ValueKind::Empathy, group, other) + ", leaves the range of a single";
}

} // namespace varnoleth
