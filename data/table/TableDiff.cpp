#include "TableDiff.h"

#include "numbers/NumberText.h"

#include <utility>

namespace varnoleth {

TableDiff CompareTables(const GroupTable &a, const GroupTable &b)
{
    const NamedGroups namedA(a), namedB(b);
    const std::vector<std::uint32_t> inB = MatchGroups(namedA, namedB);
    const std::vector<std::uint32_t> inA = MatchGroups(namedB, namedA);
    const std::set<std::string> repeated = RepeatedNames({&namedA, &namedB});
    auto ref = [&](const GroupKey &key) { return GroupRef{key.name, key.occurrence, repeated.count(key.name) != 0}; };

    TableDiff diff;
    for (std::size_t p = 0; p < namedA.Size(); ++p) {
        if (inB[p] == NoMatch)
            diff.onlyInA.push_back(ref(namedA.keys[p]));
    }
    for (std::size_t p = 0; p < namedB.Size(); ++p) {
        if (inA[p] == NoMatch)
            diff.onlyInB.push_back(ref(namedB.keys[p]));
    }

    // target: for a rate, the key of the group it is towards.
    auto compare = [&](std::size_t p, ValueKind kind, const GroupKey *target, float before, float after) {
        if (!WrittenAlike(before, after))
            diff.changes.push_back(ValueChange{ref(namedA.keys[p]), kind, target != nullptr ? ref(*target) : GroupRef{},
                                               ValueToText(before), ValueToText(after)});
    };
    for (std::size_t p = 0; p < namedA.Size(); ++p) {
        if (inB[p] == NoMatch)
            continue;
        const TGroup &ga = a.Groups[namedA.indexes[p]];
        const TGroup &gb = b.Groups[namedB.indexes[inB[p]]];
        for (std::size_t k = 0; k < EventKindCount; ++k)
            compare(p, ValueKinds[k].kind, nullptr, ga.*ValueKinds[k].field, gb.*ValueKinds[k].field);
        for (std::size_t q = 0; q < namedA.Size(); ++q) {
            if (q == p || inB[q] == NoMatch)
                continue;
            compare(p, ValueKind::Empathy, &namedA.keys[q], ga.Empathy[namedA.indexes[q]],
                    gb.Empathy[namedB.indexes[inB[q]]]);
        }
    }
    return diff;
}

} // namespace varnoleth
