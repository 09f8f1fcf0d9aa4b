#include "MassEdit.h"

#include "DataErrors.h"
#include "NumberText.h"

#include <array>
#include <span>

namespace varnoleth {

namespace {

constexpr std::array<std::string_view, 5> Keys = {
    "object_destruction", "random_mission_success", "random_mission_failure",
    "random_mission_abortion", "empathy",
};

float TGroup::*EventField(ValueKind kind)
{
    switch (kind) {
    case ValueKind::ObjectDestruction:
        return &TGroup::ObjectDestruction;
    case ValueKind::MissionSuccess:
        return &TGroup::MissionSuccess;
    case ValueKind::MissionFailure:
        return &TGroup::MissionFailure;
    case ValueKind::MissionAbortion:
        return &TGroup::MissionAbortion;
    case ValueKind::Empathy:
        break;
    }
    return nullptr;
}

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
    float TGroup::*field = EventField(kind);
    for (std::uint32_t i = 0; i < n; ++i)
        f(table.Groups[i].*field);
}

} // namespace

std::string_view ValueKindKey(ValueKind kind) { return Keys[static_cast<std::size_t>(kind)]; }

std::optional<ValueKind> ValueKindFromKey(std::string_view key)
{
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i] == key)
            return static_cast<ValueKind>(i);
    }
    return std::nullopt;
}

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
