#include "TableDiff.h"

#include "numbers/NumberText.h"

#include <cstring>
#include <map>
#include <utility>

namespace varnoleth {

namespace {

constexpr std::uint32_t None = 0xFFFFFFFFu;

// Each named group of a table as (name, occurrence), in index order.
using Keys = std::vector<std::pair<std::string, std::uint32_t>>;

Keys NamedKeys(const GroupTable &t, std::vector<std::uint32_t> &indexes)
{
    Keys keys;
    std::map<std::string, std::uint32_t> seen;
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        const std::string &name = t.Groups[i].Name;
        if (name.empty())
            continue;
        keys.emplace_back(name, ++seen[name]);
        indexes.push_back(i);
    }
    return keys;
}

bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

} // namespace

TableDiff CompareTables(const GroupTable &a, const GroupTable &b)
{
    std::vector<std::uint32_t> indexA, indexB;
    const Keys keysA = NamedKeys(a, indexA);
    const Keys keysB = NamedKeys(b, indexB);

    // Position of each key in B, and which names repeat in either table.
    std::map<std::pair<std::string, std::uint32_t>, std::size_t> positionInB;
    std::map<std::string, bool> repeated;
    for (std::size_t p = 0; p < keysB.size(); ++p)
        positionInB.emplace(keysB[p], p);
    for (const Keys *keys : {&keysA, &keysB}) {
        for (const auto &[name, occurrence] : *keys)
            repeated[name] = repeated[name] || occurrence > 1;
    }
    auto ref = [&](const std::pair<std::string, std::uint32_t> &key) {
        return GroupRef{key.first, key.second, repeated[key.first]};
    };

    TableDiff diff;
    // For each named group of A, the index in B of the same group, or None.
    std::vector<std::uint32_t> inB(keysA.size(), None);
    std::vector<bool> matchedB(keysB.size(), false);
    for (std::size_t p = 0; p < keysA.size(); ++p) {
        const auto it = positionInB.find(keysA[p]);
        if (it == positionInB.end()) {
            diff.onlyInA.push_back(ref(keysA[p]));
            continue;
        }
        inB[p] = indexB[it->second];
        matchedB[it->second] = true;
    }
    for (std::size_t p = 0; p < keysB.size(); ++p) {
        if (!matchedB[p])
            diff.onlyInB.push_back(ref(keysB[p]));
    }

    auto compare = [&](std::size_t p, ValueKind kind, const GroupRef &target, float before, float after) {
        if (SameBits(before, after))
            return;
        std::string textBefore = ValueToText(before);
        std::string textAfter = ValueToText(after);
        if (textBefore != textAfter)
            diff.changes.push_back(ValueChange{ref(keysA[p]), kind, target, std::move(textBefore), std::move(textAfter)});
    };
    for (std::size_t p = 0; p < keysA.size(); ++p) {
        if (inB[p] == None)
            continue;
        const TGroup &ga = a.Groups[indexA[p]];
        const TGroup &gb = b.Groups[inB[p]];
        for (std::size_t k = 0; k < EventKindCount; ++k)
            compare(p, ValueKinds[k].kind, GroupRef{}, ga.*ValueKinds[k].field, gb.*ValueKinds[k].field);
        for (std::size_t q = 0; q < keysA.size(); ++q) {
            if (q == p || inB[q] == None)
                continue;
            compare(p, ValueKind::Empathy, ref(keysA[q]), ga.Empathy[indexA[q]], gb.Empathy[inB[q]]);
        }
    }
    return diff;
}

} // namespace varnoleth
