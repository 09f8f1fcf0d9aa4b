#pragma once
// The five kinds of value a group has: four event values and the empathy rates.
// One table tells, for each kind, how the file, the command line, the Mass Edit
// page and the grids name it and where a group keeps it, so that no part of the
// program spells them on its own.

#include "GroupTable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace varnoleth {

enum class ValueKind { ObjectDestruction, MissionSuccess, MissionFailure, MissionAbortion, Empathy };

struct ValueKindInfo {
    ValueKind kind;
    // The event name in the file ("event = object_destruction, -1"), the row of
    // the Single Edit and Mass Edit grids, and the command line's KIND;
    // "empathy" for the rates (Mass Edit row and command line only).
    std::string_view name;
    // The key of the file lines that hold it: "event" or "empathy_rate".
    std::string_view fileKey;
    // Where a group keeps the value; nullptr for the rates, which are per pair.
    float TGroup::*field;
    // What a message calls all values of the kind: "object_destruction values".
    std::string_view plural;
};

inline constexpr std::array<ValueKindInfo, 5> ValueKinds = {{
    {ValueKind::ObjectDestruction, "object_destruction", "event", &TGroup::ObjectDestruction,
     "object_destruction values"},
    {ValueKind::MissionSuccess, "random_mission_success", "event", &TGroup::MissionSuccess,
     "random_mission_success values"},
    {ValueKind::MissionFailure, "random_mission_failure", "event", &TGroup::MissionFailure,
     "random_mission_failure values"},
    {ValueKind::MissionAbortion, "random_mission_abortion", "event", &TGroup::MissionAbortion,
     "random_mission_abortion values"},
    {ValueKind::Empathy, "empathy", "empathy_rate", nullptr, "empathy rates"},
}};

// The four event kinds, in the order of the file's event lines and the grids' rows.
inline constexpr std::size_t EventKindCount = 4;

constexpr const ValueKindInfo &Info(ValueKind kind) { return ValueKinds[static_cast<std::size_t>(kind)]; }

// The kind of a command-line or Mass Edit name ("empathy" included).
constexpr std::optional<ValueKind> ValueKindFromName(std::string_view name)
{
    for (const ValueKindInfo &info : ValueKinds) {
        if (info.name == name)
            return info.kind;
    }
    return std::nullopt;
}

// The kind of an event name as the file writes it; none for any other name
// ("empathy" included: it is no event).
constexpr std::optional<ValueKind> EventKindByName(std::string_view event)
{
    for (std::size_t i = 0; i < EventKindCount; ++i) {
        if (ValueKinds[i].name == event)
            return ValueKinds[i].kind;
    }
    return std::nullopt;
}

// A group's event value of the kind, to read or to write: the one way the
// program reaches an event value by its kind (the field is ValueKinds' own
// business). kind must be an event.
constexpr float &EventOf(TGroup &group, ValueKind kind) { return group.*Info(kind).field; }
constexpr const float &EventOf(const TGroup &group, ValueKind kind) { return group.*Info(kind).field; }

// An event value of a group by kind; the same range rules as the table's
// getters and setters (out of range: 0.0, nothing changes). kind must be an event.
inline float GetEvent(const GroupTable &table, ValueKind kind, std::uint32_t index)
{
    return table.InRange(index) ? EventOf(table.Groups[index], kind) : 0.0f;
}
inline void SetEvent(GroupTable &table, ValueKind kind, std::uint32_t index, float value)
{
    if (table.InRange(index))
        EventOf(table.Groups[index], kind) = value;
}

// Any value by kind: an event value of group, or for Empathy the group's rate
// towards the group towards (ignored for events). The same range rules.
inline float GetValue(const GroupTable &table, ValueKind kind, std::uint32_t group, std::uint32_t towards)
{
    return kind == ValueKind::Empathy ? table.GetEmpathy(group, towards) : GetEvent(table, kind, group);
}
inline void SetValue(GroupTable &table, ValueKind kind, std::uint32_t group, std::uint32_t towards, float value)
{
    if (kind == ValueKind::Empathy)
        table.SetEmpathy(group, towards, value);
    else
        SetEvent(table, kind, group, value);
}

} // namespace varnoleth
