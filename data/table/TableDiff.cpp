/*
 * Compares two tables by matching their named groups and passes each difference to a report object
 * whose methods return false to stop. Compare first reports the groups of A with no match in B,
 * then those of B with no match in A. It then goes through each matched group's event values and
 * its rates towards the other matched groups, making text only for values WrittenAlike tells
 * apart. CompareTables hands every difference to a DiffListener, SameTables stops at the first,
 * and the TableDiff overload keeps them all.
 */
#include "TableDiff.h"

#include "numbers/NumberText.h"

#include <utility>

namespace varnoleth {

namespace {

// Goes through the differences in order; report returns false to stop.
template <typename Report>
void Compare(const GroupTable &a, const GroupTable &b, Report &&report)
{
    const NamedGroups namedA(a), namedB(b);
    // inB[p] is the position in namedB of the group at position p of namedA, or NoMatch; inA is
    // the same mapping the other way.
    const std::vector<std::uint32_t> inB = MatchGroups(namedA, namedB);
    const std::vector<std::uint32_t> inA = MatchGroups(namedB, namedA);
    // A name repeated in either table marks its refs in both, so a listener knows when the
    // occurrence is needed to tell groups apart.
    const std::set<std::string> repeated = RepeatedNames({&namedA, &namedB});
    auto refs = [&](const NamedGroups &named) {
        std::vector<GroupRef> made;
        made.reserve(named.Size());
        for (std::size_t p = 0; p < named.Size(); ++p) {
            const GroupKey &key = named.keys[p];
            made.push_back(GroupRef{key.name, key.occurrence, repeated.count(key.name) != 0, named.indexes[p]});
        }
        return made;
    };
    const std::vector<GroupRef> refsA = refs(namedA);
    const std::vector<GroupRef> refsB = refs(namedB);

    for (std::size_t p = 0; p < namedA.Size(); ++p) {
        if (inB[p] == NoMatch && !report.OnlyInA(refsA[p]))
            return;
    }
    for (std::size_t p = 0; p < namedB.Size(); ++p) {
        if (inA[p] == NoMatch && !report.OnlyInB(refsB[p]))
            return;
    }

    // The texts are made in place: tables whose every value differs are
    // compared without a string a value.
    char before[MaxValueTextLength], after[MaxValueTextLength];
    auto compare = [&](std::size_t p, ValueKind kind, const GroupRef *target, float x, float y) {
        if (WrittenAlike(x, y))
            return true;
        // FormatValue returns the end of the text it wrote, so the length is end minus start. The
        // views point into the two buffers and are overwritten by the next compare, which is why a
        // listener's texts are valid only during its call.
        const std::string_view textBefore(before, static_cast<std::size_t>(FormatValue(before, x) - before));
        const std::string_view textAfter(after, static_cast<std::size_t>(FormatValue(after, y) - after));
        return report.Changed(refsA[p], kind, target, textBefore, textAfter);
    };
    for (std::size_t p = 0; p < namedA.Size(); ++p) {
        if (inB[p] == NoMatch)
            continue;
        const TGroup &ga = a.Groups[namedA.indexes[p]];
        const TGroup &gb = b.Groups[namedB.indexes[inB[p]]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            if (!compare(p, ValueKinds[k].kind, nullptr, EventOf(ga, ValueKinds[k].kind), EventOf(gb, ValueKinds[k].kind)))
                return;
        }
        // Only targets that also have a match in B are compared, and the group's rate towards
        // itself is skipped; the target ref is A's.
        for (std::size_t q = 0; q < namedA.Size(); ++q) {
            if (q == p || inB[q] == NoMatch)
                continue;
            if (!compare(p, ValueKind::Empathy, &refsA[q], ga.Empathy[namedA.indexes[q]],
                         gb.Empathy[namedB.indexes[inB[q]]]))
                return;
        }
    }
}

} // namespace

void CompareTables(const GroupTable &a, const GroupTable &b, DiffListener &listener)
{
    struct Tell {
        DiffListener &listener;
        // The comma operator drops the listener's void result and yields true, so every difference
        // is heard.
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
        // The assignment yields false, which records the difference and stops Compare at once.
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
