#include "MassEdit.h"

#include "DataErrors.h"
#include "NumberText.h"

#include <span>

namespace varnoleth {

namespace {

// Calls f on every value of the kind: one per group, or for Empathy the rate of
// every ordered pair of groups.
template <typename F>
void ForEachValue(GroupTable &table, ValueKind kind, F &&f)
{
    const std::uint32_t n = table.GroupCount;
    if (kind == ValueKind::Empathy) {
        for (std::uint32_t r = 0; r < n; ++r) {
            for (float &rate : std::span<float>(table.Groups[r].Empathy.data(), n))
                f(rate);
        }
        return;
    }
    float TGroup::*field = Info(kind).field;
    for (std::uint32_t i = 0; i < n; ++i)
        f(table.Groups[i].*field);
}

} // namespace

void SetAll(GroupTable &table, ValueKind kind, std::string_view text)
{
    if (table.GroupCount == 0)
        return;
    const float value = NarrowToSingle(TextToValue(text));
    ForEachValue(table, kind, [value](float &v) { v = value; });
}

void MultiplyAll(GroupTable &table, ValueKind kind, std::string_view text)
{
    if (table.GroupCount == 0)
        return;
    const Extended factor = TextToValue(text);
    // Check every product before storing any, so an overflow changes nothing.
    bool overflows = false;
    ForEachValue(table, kind, [&](float &v) { overflows |= NarrowingOverflows(static_cast<Extended>(v) * factor); });
    if (overflows)
        throw OverflowError();
    ForEachValue(table, kind, [factor](float &v) { v = static_cast<float>(static_cast<Extended>(v) * factor); });
}

} // namespace varnoleth
