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

// Goes through the differences in order; report returns false to stop.
template <typename Report>
void Compare(const GroupTable &a, const GroupTable &b, Report &&report)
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
    auto refs = [&](const Keys &keys, const std::vector<std::uint32_t> &indexes) {
        std::vector<GroupRef> made;
        made.reserve(keys.size());
        for (std::size_t p = 0; p < keys.size(); ++p)
            made.push_back(GroupRef{keys[p].first, keys[p].second, repeated[keys[p].first], indexes[p]});
        return made;
    };
    const std::vector<GroupRef> refsA = refs(keysA, indexA);
    const std::vector<GroupRef> refsB = refs(keysB, indexB);

    // For each named group of A, the index in B of the same group, or None.
    std::vector<std::uint32_t> inB(keysA.size(), None);
    std::vector<bool> matchedB(keysB.size(), false);
    for (std::size_t p = 0; p < keysA.size(); ++p) {
        const auto it = positionInB.find(keysA[p]);
        if (it == positionInB.end()) {
            if (!report.OnlyInA(refsA[p]))
                return;
            continue;
        }
        inB[p] = indexB[it->second];
        matchedB[it->second] = true;
    }
    for (std::size_t p = 0; p < keysB.size(); ++p) {
        if (!matchedB[p] && !report.OnlyInB(refsB[p]))
            return;
    }

    char before[MaxValueTextLength], after[MaxValueTextLength];
    auto compare = [&](std::size_t p, ValueKind kind, const GroupRef *target, float x, float y) {
        if (SameBits(x, y))
            return true;
        const std::string_view textBefore(before, static_cast<std::size_t>(FormatValue(before, x) - before));
        const std::string_view textAfter(after, static_cast<std::size_t>(FormatValue(after, y) - after));
        return textBefore == textAfter || report.Changed(refsA[p], kind, target, textBefore, textAfter);
    };
    for (std::size_t p = 0; p < keysA.size(); ++p) {
        if (inB[p] == None)
            continue;
        const TGroup &ga = a.Groups[indexA[p]];
        const TGroup &gb = b.Groups[inB[p]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            if (!compare(p, ValueKinds[k].kind, nullptr, ga.*ValueKinds[k].field, gb.*ValueKinds[k].field))
                return;
        }
        for (std::size_t q = 0; q < keysA.size(); ++q) {
            if (q == p || inB[q] == None)
                continue;
            if (!compare(p, ValueKind::Empathy, &refsA[q], ga.Empathy[indexA[q]], gb.Empathy[inB[q]]))
                return;
        }
    }
}

} // namespace

void CompareTables(const GroupTable &a, const GroupTable &b, DiffListener &listener)
{
    struct Tell {
        DiffListener &listener;
        bool OnlyInA(const GroupRef &g) { return listener.OnlyInA(g), true; }
        bool OnlyInB(const GroupRef &g) { return listener.OnlyInB(g), true; }
        bool Changed(const GroupRef &g, ValueKind kind, const GroupRef *target, std::string_view x, std::string_view y)
        {
            return listener.Changed(g, kind, target, x, y), true;
        }
    };
    Compare(a, b, Tell{listener});
}

bool SameTables(const GroupTable &a, const GroupTable &b)
{
    struct First {
        bool same = true;
        bool OnlyInA(const GroupRef &) { return same = false; }
        bool OnlyInB(const GroupRef &) { return same = false; }
        bool Changed(const GroupRef &, ValueKind, const GroupRef *, std::string_view, std::string_view)
        {
            return same = false;
        }
    } first;
    Compare(a, b, first);
    return first.same;
}

TableDiff CompareTables(const GroupTable &a, const GroupTable &b)
{
    class Keep : public DiffListener {
    public:
        void OnlyInA(const GroupRef &g) override { diff.onlyInA.push_back(g); }
        void OnlyInB(const GroupRef &g) override { diff.onlyInB.push_back(g); }
        void Changed(const GroupRef &g, ValueKind kind, const GroupRef *target, std::string_view x,
                     std::string_view y) override
        {
            diff.changes.push_back(
                ValueChange{g, kind, target != nullptr ? *target : GroupRef{}, std::string(x), std::string(y)});
        }
        TableDiff diff;
    } keep;
    CompareTables(a, b, keep);
    return std::move(keep.diff);
}

} // namespace varnoleth
