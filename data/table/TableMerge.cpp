#include "TableMerge.h"

#include "GroupEdits.h"
#include "numbers/NumberText.h"

#include <cstring>
#include <set>

namespace varnoleth {

namespace {

constexpr std::uint32_t None = NoMatch;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One of the three tables with its named groups.
struct SideTable {
    explicit SideTable(const GroupTable &t) : table(t), named(t) {}

    // The named group at a position of named.
    const TGroup &At(std::uint32_t position) const { return table.Groups[named.indexes[position]]; }
    std::uint32_t Index(std::uint32_t position) const { return position == None ? None : named.indexes[position]; }

    const GroupTable &table;
    NamedGroups named;
};

// A group of the merged table: its key, and its index in each table that has
// it, or None.
struct Member {
    const GroupKey *key;
    std::uint32_t b, o, t;
};

class Merger {
public:
    Merger(const GroupTable &base, const GroupTable &ours, const GroupTable &theirs, MergePrefer prefer)
        : base_(base), ours_(ours), theirs_(theirs), prefer_(prefer),
          repeated_(RepeatedNames({&base_.named, &ours_.named, &theirs_.named}))
    {
    }

    MergeResult Run()
    {
        PlaceGroups();
        MergeResult result;
        GroupTable merged;
        MergeValues(merged);
        bool unsettled = false;
        for (const MergeConflict &c : conflicts_)
            unsettled = unsettled || !c.settled;
        if (!unsettled)
            result.table = std::move(merged);
        result.conflicts = std::move(conflicts_);
        return result;
    }

private:
    GroupRef Ref(const GroupKey &key) const { return GroupRef{key.name, key.occurrence, repeated_.count(key.name) != 0}; }

    // Settles a conflict as asked; true when it went the way of side.
    bool Settle(MergeConflict &conflict, MergeSide side) const
    {
        conflict.settled = prefer_ != MergePrefer::None;
        conflict.took = prefer_ == MergePrefer::Theirs ? MergeSide::Theirs : MergeSide::Ours;
        return conflict.settled && conflict.took == side;
    }

    // Which groups the merged table has, in its order.
    void PlaceGroups()
    {
        const std::vector<std::uint32_t> oursInBase = MatchGroups(ours_.named, base_.named);
        const std::vector<std::uint32_t> oursInTheirs = MatchGroups(ours_.named, theirs_.named);
        const std::vector<std::uint32_t> theirsInBase = MatchGroups(theirs_.named, base_.named);
        const std::vector<std::uint32_t> theirsInOurs = MatchGroups(theirs_.named, ours_.named);
        const std::vector<std::uint32_t> baseInOurs = MatchGroups(base_.named, ours_.named);
        const std::vector<std::uint32_t> baseInTheirs = MatchGroups(base_.named, theirs_.named);

        for (std::uint32_t p = 0; p < ours_.named.Size(); ++p) {
            const std::uint32_t b = oursInBase[p], t = oursInTheirs[p];
            if (b != None && t == None && !KeptAgainstDeletion(b, p, ours_, baseInOurs, MergeSide::Theirs))
                continue;
            members_.push_back(Member{&ours_.named.keys[p], base_.Index(b), ours_.Index(p), theirs_.Index(t)});
        }
        for (std::uint32_t q = 0; q < theirs_.named.Size(); ++q) {
            if (theirsInOurs[q] != None)
                continue;
            const std::uint32_t b = theirsInBase[q];
            if (b != None && !KeptAgainstDeletion(b, q, theirs_, baseInTheirs, MergeSide::Ours))
                continue;
            members_.push_back(Member{&theirs_.named.keys[q], base_.Index(b), None, theirs_.Index(q)});
        }
    }

    // A group of BASE (at position b) that one side deleted and the other
    // (keeper, at position k) kept: whether the merge keeps it. Deleted unless
    // the keeper changed a value of BASE involving it; that is a conflict.
    bool KeptAgainstDeletion(std::uint32_t b, std::uint32_t k, const SideTable &keeper,
                             const std::vector<std::uint32_t> &baseInKeeper, MergeSide deletedIn)
    {
        MergeConflict conflict;
        const MergeSide keptIn = deletedIn == MergeSide::Ours ? MergeSide::Theirs : MergeSide::Ours;
        auto changed = [&](const GroupKey &group, ValueKind kind, const GroupKey *target, float before, float after) {
            if (WrittenAlike(before, after))
                return;
            if (conflict.changedValues++ != 0)
                return;
            conflict.group = Ref(group);
            conflict.value = kind;
            if (target != nullptr)
                conflict.target = Ref(*target);
            conflict.base = ValueToText(before);
            (keptIn == MergeSide::Ours ? conflict.ours : conflict.theirs) = ValueToText(after);
        };
        const GroupKey &key = base_.named.keys[b];
        const TGroup &inBase = base_.At(b);
        const TGroup &inKeeper = keeper.At(k);
        for (std::size_t e = 0; e < EventKindCount; ++e)
            changed(key, ValueKinds[e].kind, nullptr, EventOf(inBase, ValueKinds[e].kind), EventOf(inKeeper, ValueKinds[e].kind));
        const std::uint32_t bIndex = base_.named.indexes[b], kIndex = keeper.named.indexes[k];
        for (std::uint32_t h = 0; h < base_.named.Size(); ++h) {
            if (h != b && baseInKeeper[h] != None)
                changed(key, ValueKind::Empathy, &base_.named.keys[h], inBase.Empathy[base_.named.indexes[h]],
                        inKeeper.Empathy[keeper.named.indexes[baseInKeeper[h]]]);
        }
        for (std::uint32_t h = 0; h < base_.named.Size(); ++h) {
            if (h != b && baseInKeeper[h] != None)
                changed(base_.named.keys[h], ValueKind::Empathy, &key, base_.At(h).Empathy[bIndex],
                        keeper.At(baseInKeeper[h]).Empathy[kIndex]);
        }
        if (conflict.changedValues == 0)
            return false;
        conflict.kind = ConflictKind::DeletedChanged;
        conflict.deleted = Ref(key);
        conflict.deletedIn = deletedIn;
        const bool keep = Settle(conflict, keptIn);
        conflicts_.push_back(std::move(conflict));
        return keep;
    }

    // One value both sides have; base is nullptr where BASE has none.
    // group, kind and target name it for a conflict.
    float Resolve(const float *base, float ours, float theirs, const GroupKey &group, ValueKind kind,
                  const GroupKey *target)
    {
        if (base != nullptr) {
            if (SameBits(theirs, *base))
                return ours;
            if (SameBits(ours, *base))
                return theirs;
            if (WrittenAlike(theirs, *base))
                return ours;
            if (WrittenAlike(ours, *base))
                return theirs;
        }
        if (WrittenAlike(ours, theirs))
            return ours;
        MergeConflict conflict;
        conflict.group = Ref(group);
        conflict.value = kind;
        if (target != nullptr)
            conflict.target = Ref(*target);
        if (base != nullptr)
            conflict.base = ValueToText(*base);
        conflict.ours = ValueToText(ours);
        conflict.theirs = ValueToText(theirs);
        const bool tookTheirs = Settle(conflict, MergeSide::Theirs);
        conflicts_.push_back(std::move(conflict));
        return tookTheirs ? theirs : ours;
    }

    void MergeValues(GroupTable &merged)
    {
        // Before the rate table is made: two sides' added groups may pass the limit together.
        CheckGroupCount(members_.size(), "the merge");
        const auto n = static_cast<std::uint32_t>(members_.size());
        merged.Reset(n);
        // A group only one side has comes in as that side has it, row and
        // column (TakeGroupFrom): its rates towards the groups that side has
        // too, theirs towards it, 0 with the rest. Its pairs are left out
        // of the values merged below.
        std::vector<std::uint32_t> inOurs(n), inTheirs(n);
        std::vector<bool> oneSided(n);
        for (std::uint32_t m = 0; m < n; ++m) {
            inOurs[m] = members_[m].o;
            inTheirs[m] = members_[m].t;
            oneSided[m] = members_[m].o == None || members_[m].t == None;
        }
        for (std::uint32_t m = 0; m < n; ++m) {
            const Member &g = members_[m];
            if (g.o == None)
                TakeGroupFrom(merged, m, theirs_.table, g.t, inTheirs);
            else if (g.t == None)
                TakeGroupFrom(merged, m, ours_.table, g.o, inOurs);
        }
        for (std::uint32_t m = 0; m < n; ++m) {
            if (oneSided[m])
                continue;
            const Member &g = members_[m];
            TGroup &out = merged.Groups[m];
            out.Name = g.key->name;
            const TGroup *b = g.b != None ? &base_.table.Groups[g.b] : nullptr;
            const TGroup &o = ours_.table.Groups[g.o];
            const TGroup &t = theirs_.table.Groups[g.t];

            for (std::size_t e = 0; e < EventKindCount; ++e) {
                const ValueKind kind = ValueKinds[e].kind;
                EventOf(out, kind) = Resolve(b != nullptr ? &EventOf(*b, kind) : nullptr, EventOf(o, kind),
                                             EventOf(t, kind), *g.key, kind, nullptr);
            }

            // The rate towards each other group both sides have.
            const float *rowB = b != nullptr ? b->Empathy.data() : nullptr;
            float *row = out.Empathy.data();
            for (std::uint32_t k = 0; k < n; ++k) {
                if (k == m || oneSided[k])
                    continue;
                const Member &h = members_[k];
                const bool inBase = rowB != nullptr && h.b != None;
                row[k] = Resolve(inBase ? &rowB[h.b] : nullptr, o.Empathy[h.o], t.Empathy[h.t], *g.key,
                                 ValueKind::Empathy, h.key);
            }
        }
    }

    const SideTable base_, ours_, theirs_;
    const MergePrefer prefer_;
    const std::set<std::string> repeated_;
    std::vector<Member> members_;
    std::vector<MergeConflict> conflicts_;
};

} // namespace

MergeResult MergeTables(const GroupTable &base, const GroupTable &ours, const GroupTable &theirs, MergePrefer prefer)
{
    return Merger(base, ours, theirs, prefer).Run();
}

} // namespace varnoleth
