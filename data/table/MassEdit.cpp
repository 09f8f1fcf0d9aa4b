#include "MassEdit.h"

#include "base/DataErrors.h"
#include "numbers/NumberText.h"
#include "ValuePlaces.h"

#include <algorithm>
#include <span>

namespace varnoleth {

namespace {

// Calls f on every value of the kind: one per group, or for Empathy the rate of
// every ordered pair of groups, row by row. Table is GroupTable or const GroupTable.
template <typename Table, typename F>
void ForEachValue(Table &table, ValueKind kind, F &&f)
{
    const std::uint32_t n = table.GroupCount;
    if (kind == ValueKind::Empathy) {
        for (std::uint32_t r = 0; r < n; ++r) {
            for (auto &rate : std::span(table.Groups[r].Empathy.data(), n))
                f(rate);
        }
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i)
        f(EventOf(table.Groups[i], kind));
}

// How many values of the kind the table has.
std::size_t CountOfKind(const GroupTable &table, ValueKind kind)
{
    const std::size_t n = table.GroupCount;
    return kind == ValueKind::Empathy ? n * n : n;
}

// Where the first product of a value of the kind and factor lies beyond the
// single range, in the order the mass edits visit the values.
std::string FirstOverflowPlace(const GroupTable &table, ValueKind kind, Extended factor)
{
    const std::uint32_t n = table.GroupCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < (kind == ValueKind::Empathy ? n : 1); ++j) {
            if (NarrowingOverflows(static_cast<Extended>(GetValue(table, kind, i, j)) * factor))
                return ValuePlace(table, kind, i, j);
        }
    }
    return "a value";
}

} // namespace

void SetAll(GroupTable &table, ValueKind kind, std::string_view text)
{
    if (table.GroupCount == 0)
        return;
    float value = 0.0f;
    try {
        value = NarrowToSingle(TextToValue(text));
    } catch (OverflowError &e) {
        e.SetDetail("setting the " + std::string(Info(kind).plural) + " to " + std::string(text)
                    + " leaves the range of a single");
        throw;
    }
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
    if (overflows) {
        OverflowError error;
        error.SetDetail("multiplying the " + std::string(Info(kind).plural) + " by " + std::string(text)
                        + " leaves the range of a single at " + FirstOverflowPlace(table, kind, factor));
        throw error;
    }
    ForEachValue(table, kind, [factor](float &v) { v = static_cast<float>(static_cast<Extended>(v) * factor); });
}

std::vector<float> ValuesOfKind(const GroupTable &table, ValueKind kind)
{
    std::vector<float> values;
    values.reserve(CountOfKind(table, kind));
    ForEachValue(table, kind, [&values](float v) { values.push_back(v); });
    return values;
}

bool SwapValuesOfKind(GroupTable &table, ValueKind kind, std::vector<float> &values)
{
    if (values.size() != CountOfKind(table, kind))
        return false;
    if (kind == ValueKind::Empathy) {
        // A row at a time, which the compiler swaps in wide blocks.
        const std::uint32_t n = table.GroupCount;
        for (std::uint32_t r = 0; r < n; ++r) {
            float *row = table.Groups[r].Empathy.data();
            std::swap_ranges(row, row + n, values.begin() + static_cast<std::ptrdiff_t>(r) * n);
        }
        return true;
    }
    auto next = values.begin();
    ForEachValue(table, kind, [&next](float &v) { std::swap(v, *next++); });
    return true;
}

} // namespace varnoleth
