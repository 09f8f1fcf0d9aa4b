/*
 * Judges our table's rates against theirs, pair by pair, and keeps that verdict current. Compare
 * matches named groups both ways, records each of our groups' index in theirs or NoMatch, fills a
 * size_ by size_ grid of Pair states and counts the Changed ones. Update judges only the listed
 * pairs again through Judge and adjusts the count, but falls back to Compare when our group count
 * has changed. Both end in CountEvents, which rebuilds the list of differing event values. The
 * accessors and both patch builders read this state, so they reflect ours_ as it was at the last
 * Compare or Update.
 */
#include "RateComparison.h"

#include "ValueKinds.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace varnoleth {

namespace {

// Compares the stored bytes, so two values with equal bits count as Same without either being
// formatted for WrittenAlike.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

RateComparison::RateComparison(const GroupTable &ours, GroupTable theirs) : ours_(ours), theirs_(std::move(theirs))
{
    Compare();
}

RateComparison::Pair RateComparison::Judge(std::uint32_t group, std::uint32_t towards) const
{
    // Judges one pair from the current values for Update: a pair towards itself or involving an
    // unnamed group is None.
    if (group == towards || !named_[group] || !named_[towards])
        return Pair::None;
    const std::uint32_t theirGroup = theirIndex_[group], theirTowards = theirIndex_[towards];
    if (theirGroup == NoMatch || theirTowards == NoMatch)
        return Pair::OnlyOurs;
    return WrittenAlike(ours_.Groups[group].Empathy[towards], theirs_.Groups[theirGroup].Empathy[theirTowards])
               ? Pair::Same
               : Pair::Changed;
}

void RateComparison::Compare()
{
    const NamedGroups ourNamed(ours_), theirNamed(theirs_);
    // Matching runs both ways: inTheirs gives, for each position among our named groups, a
    // position among theirs, and inOurs gives the reverse, which serves only to list the groups we
    // lack.
    const std::vector<std::uint32_t> inTheirs = MatchGroups(ourNamed, theirNamed);
    const std::vector<std::uint32_t> inOurs = MatchGroups(theirNamed, ourNamed);

    size_ = ours_.GroupCount;
    theirIndex_.assign(size_, NoMatch);
    named_.assign(size_, false);
    onlyOurs_.clear();
    onlyTheirs_.clear();
    for (std::size_t p = 0; p < ourNamed.Size(); ++p) {
        const std::uint32_t group = ourNamed.indexes[p];
        named_[group] = true;
        if (inTheirs[p] == NoMatch)
            onlyOurs_.push_back(group);
        else
            theirIndex_[group] = theirNamed.indexes[inTheirs[p]];
    }
    for (std::size_t p = 0; p < theirNamed.Size(); ++p) {
        if (inOurs[p] == NoMatch)
            onlyTheirs_.push_back(theirNamed.indexes[p]);
    }

    // Every cell starts as None; rows of unnamed groups and the diagonal stay that way. The grid
    // grows with the square of the group count: 300 groups give 90,000 cells.
    pairs_.assign(std::size_t{size_} * size_, Pair::None);
    changed_ = 0;
    for (std::uint32_t g = 0; g < size_; ++g) {
        if (!named_[g])
            continue;
        Pair *row = &State(g, 0);
        const std::uint32_t tg = theirIndex_[g];
        // A group theirs lacks makes its whole row OnlyOurs, except towards itself and unnamed
        // groups; its cells in other rows become OnlyOurs through tt below.
        if (tg == NoMatch) {
            for (std::uint32_t t = 0; t < size_; ++t)
                row[t] = named_[t] && t != g ? Pair::OnlyOurs : Pair::None;
            continue;
        }
        // Most pairs of two copies of a file hold the same bits: the text
        // a save writes is made only for the others.
        const float *mine = ours_.Groups[g].Empathy.data();
        const float *other = theirs_.Groups[tg].Empathy.data();
        for (std::uint32_t t = 0; t < size_; ++t) {
            if (t == g || !named_[t])
                continue;
            const std::uint32_t tt = theirIndex_[t];
            if (tt == NoMatch)
                row[t] = Pair::OnlyOurs;
            else if (SameBits(mine[t], other[tt]) || WrittenAlike(mine[t], other[tt]))
                row[t] = Pair::Same;
            else {
                row[t] = Pair::Changed;
                ++changed_;
            }
        }
    }
    CountEvents();
}

void RateComparison::Update(const Rates &rates)
{
    // The grid is laid out by size_, so once the group count differs its indexes no longer fit and
    // only a full Compare can rebuild it.
    if (ours_.GroupCount != size_) { // groups came or went after all
        Compare();
        return;
    }
    for (const auto &[group, towards] : rates) {
        // Pairs beyond the compared groups are skipped rather than indexed past the grid.
        if (group >= size_ || towards >= size_)
            continue;
        Pair &state = State(group, towards);
        const Pair now = Judge(group, towards);
        // Takes the old cell's share out of the count before adding the new one's: Changed to
        // Changed leaves the count as it was, and Same to Changed adds one.
        changed_ = changed_ - (state == Pair::Changed ? 1 : 0) + (now == Pair::Changed ? 1 : 0);
        state = now;
    }
    // Event values are counted anew on every update, since the caller lists only rates.
    CountEvents();
}

void RateComparison::CountEvents()
{
    changedEvents_.clear();
    for (std::uint32_t g = 0; g < size_; ++g) {
        if (!named_[g] || theirIndex_[g] == NoMatch)
            continue;
        const TGroup &mine = ours_.Groups[g];
        const TGroup &other = theirs_.Groups[theirIndex_[g]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            // Each ValueKinds entry names the TGroup member that holds its event value, so the
            // same field is read from both groups.
            if (!WrittenAlike(mine.*ValueKinds[k].field, other.*ValueKinds[k].field))
                changedEvents_.push_back(EventDifference{g, ValueKinds[k].kind});
        }
    }
}

float RateComparison::TheirEvent(std::uint32_t group, ValueKind kind) const
{
    // Empathy is a rate, not an event value, so it gives 0 just as a group theirs lacks does.
    if (group >= size_ || theirIndex_[group] == NoMatch || kind == ValueKind::Empathy)
        return 0.0f;
    return EventOf(theirs_.Groups[theirIndex_[group]], kind);
}

TablePatch RateComparison::TheirEvents(const std::vector<EventDifference> &events) const
{
    // One patch row a group, in the order first named.
    std::vector<std::uint32_t> rows;
    std::vector<float> values;
    for (const EventDifference &e : events) {
        if (e.group >= size_ || !named_[e.group] || theirIndex_[e.group] == NoMatch || e.kind == ValueKind::Empathy)
            continue;
        const float theirs = TheirEvent(e.group, e.kind);
        // Values already written alike, for instance because ours has since taken theirs, are left
        // out of the patch.
        if (WrittenAlike(EventOf(ours_.Groups[e.group], e.kind), theirs))
            continue;
        auto row = std::find(rows.begin(), rows.end(), e.group);
        if (row == rows.end()) {
            rows.push_back(e.group);
            // A new row gets EventKindCount NaN slots, NaN meaning "leave as it is"; the value
            // then goes at row times EventKindCount plus the kind's number.
            values.resize(values.size() + EventKindCount, std::numeric_limits<float>::quiet_NaN());
            row = rows.end() - 1;
        }
        values[static_cast<std::size_t>(row - rows.begin()) * EventKindCount + static_cast<std::size_t>(e.kind)] =
            theirs;
    }
    return TablePatch::OfEvents(std::move(rows), std::move(values));
}

RateComparison::Pair RateComparison::At(std::uint32_t group, std::uint32_t towards) const
{
    if (group >= size_ || towards >= size_)
        return Pair::None;
    return pairs_[std::size_t{group} * size_ + towards];
}

const RateComparison::Pair *RateComparison::StatesOf(std::uint32_t group) const
{
    return group < size_ ? &pairs_[std::size_t{group} * size_] : nullptr;
}

const float *RateComparison::TheirRatesOf(std::uint32_t group) const
{
    return group < size_ && theirIndex_[group] != NoMatch ? theirs_.Groups[theirIndex_[group]].Empathy.data()
                                                          : nullptr;
}

float RateComparison::Theirs(std::uint32_t group, std::uint32_t towards) const
{
    if (group >= size_ || towards >= size_ || theirIndex_[group] == NoMatch || theirIndex_[towards] == NoMatch)
        return 0.0f;
    return theirs_.Groups[theirIndex_[group]].Empathy[theirIndex_[towards]];
}

std::size_t RateComparison::ChangedAmong(const std::vector<std::uint32_t> &rows,
                                         const std::vector<std::uint32_t> &cols) const
{
    std::size_t n = 0;
    for (std::uint32_t g : rows) {
        for (std::uint32_t t : cols)
            n += At(g, t) == Pair::Changed ? 1 : 0;
    }
    return n;
}

TablePatch RateComparison::TheirRates(const std::vector<std::uint32_t> &rows,
                                      const std::vector<std::uint32_t> &cols) const
{
    std::vector<std::uint32_t> patchRows, patchCols;
    // A column is kept when any row has a changed pair in it, so the block spans all such rows and
    // columns. Kept cells that are not Changed stay NaN and are left alone: rows {1,2} and cols
    // {5,6,7}, with only (1,5) and (2,7) changed, give a 2 x 2 block whose (1,7) and (2,5) cells
    // are NaN.
    std::vector<bool> colUsed(cols.size(), false);
    for (std::uint32_t g : rows) {
        bool any = false;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            if (At(g, cols[c]) == Pair::Changed)
                any = colUsed[c] = true;
        }
        if (any)
            patchRows.push_back(g);
    }
    for (std::size_t c = 0; c < cols.size(); ++c) {
        if (colUsed[c])
            patchCols.push_back(cols[c]);
    }
    std::vector<float> values(patchRows.size() * patchCols.size(), std::numeric_limits<float>::quiet_NaN());
    for (std::size_t r = 0; r < patchRows.size(); ++r) {
        for (std::size_t c = 0; c < patchCols.size(); ++c) {
            if (At(patchRows[r], patchCols[c]) == Pair::Changed)
                values[r * patchCols.size() + c] = Theirs(patchRows[r], patchCols[c]);
        }
    }
    return TablePatch::OfRates(std::move(patchRows), std::move(patchCols), std::move(values));
}

} // namespace varnoleth
