#pragma once
// A generated table for the data benchmarks: groups "fc_grp_0", "fc_grp_1"…,
// every value and rate either one of the few values real files repeat, or a
// distinct six-decimal value (distinct).

#include "table/GroupTable.h"
#include "table/ValueKinds.h"

#include <iterator>
#include <random>
#include <string>

namespace varnoleth::bench {

inline GroupTable Generated(std::uint32_t groups, bool distinct)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f, -0.65f};
    std::uniform_int_distribution<int> micro(-999999, 999999);
    auto value = [&] {
        return distinct ? static_cast<float>(micro(rng)) / 1e6f : typical[rng() % std::size(typical)];
    };
    GroupTable t;
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        for (const ValueKindInfo &info : ValueKinds) {
            if (info.field != nullptr)
                t.Groups[i].*info.field = value();
        }
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, value());
    }
    return t;
}

} // namespace varnoleth::bench
