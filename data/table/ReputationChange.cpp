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
        return NarrowToSingle(static_cast<Extended>(destruction) * table.GetEmpathy(group, other));
    } catch (OverflowError &e) {
        e.SetDetail(ChangeOverflowDetail(table, group, other)); // which product, of which groups
        throw;
    }
}

} // namespace varnoleth
