/*
 * Computes the reputation change one group sees when another's object is destroyed, and the text
 * that describes an overflow of it. Both variants widen object_destruction to Extended before
 * multiplying it by the rate, so the result is rounded to a single only once. ReputationChange
 * throws from NarrowToSingle, while ReputationChangeInRange checks NarrowingOverflows first and
 * returns nothing instead.
 */
#include "ReputationChange.h"

#include "ValuePlaces.h"
#include "base/DataErrors.h"
#include "numbers/NumberText.h"

namespace varnoleth {

float ReputationChange(const GroupTable &table, std::uint32_t group, std::uint32_t other)
{
    const float destruction = table.GetObjectDestruction(group);
    if (other == group)
        return destruction;
    try {
        // The error is caught only to attach a detail naming the groups, which are known only
        // here, and the same exception is then rethrown.
        return NarrowToSingle(static_cast<Extended>(destruction) * table.GetEmpathy(group, other));
    } catch (OverflowError &e) {
        e.SetDetail(ChangeOverflowDetail(table, group, other)); // which product, of which groups
        throw;
    }
}

std::optional<float> ReputationChangeInRange(const GroupTable &table, std::uint32_t group, std::uint32_t other)
{
    const float destruction = table.GetObjectDestruction(group);
    if (other == group)
        return destruction;
    const Extended product = static_cast<Extended>(destruction) * table.GetEmpathy(group, other);
    if (NarrowingOverflows(product))
        return std::nullopt;
    return NarrowToSingle(product);
}

std::string ChangesOverflowDetail(const GroupTable &table, std::uint32_t group,
                                  const std::vector<std::uint32_t> &others)
{
    if (others.size() == 1)
        return ChangeOverflowDetail(table, group, others.front());
    constexpr std::size_t Named = 3;
    std::string towards;
    // Names at most three of the others: five give "A, B, C and 2 more", exactly three give "A, B
    // and C", and two give "A and B".
    for (std::size_t i = 0; i < others.size() && i < Named; ++i) {
        if (i > 0)
            towards += i + 1 == others.size() ? " and " : ", ";
        towards += GroupLabel(table, others[i]);
    }
    if (others.size() > Named)
        towards += " and " + std::to_string(others.size() - Named) + " more";
    return "the changes per destroyed object, " + std::string(Info(ValueKind::ObjectDestruction).name)
           + " times the rates of " + GroupLabel(table, group) + " towards " + towards
           + ", leave the range of a single";
}

} // namespace varnoleth
