#pragma once
// One table's rates against those of another copy of the file ("theirs"),
// pair by pair: what the relations window's compare view shows and takes.
// Groups meet as diff has them meet (GroupMatch.h): by name, the k-th group of
// a name the k-th of that name in the other table; a rate is changed when a
// save writes the two differently. The rates of a group of ours that theirs
// lacks are on our side only; the groups only theirs has are listed, since
// they have no place in our table.
//
// The state of every pair of our table is kept, so that following an edit of
// a few rates costs those rates, counts included.

#include "GroupMatch.h"
#include "GroupTable.h"
#include "TableCsv.h"
#include "ValueKinds.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace varnoleth {

class RateComparison {
public:
    enum class Pair : std::uint8_t {
        None,     // no rate a save writes: a group towards itself, or an unnamed group
        Same,     // written alike in both tables
        Changed,  // written differently
        OnlyOurs, // one of the two groups is not in theirs
    };
    using Rates = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    // Compares ours, which is kept by reference (the table being edited),
    // with theirs, which is kept.
    RateComparison(const GroupTable &ours, GroupTable theirs);

    // Our table changed in any way (groups, names, any values): all anew.
    void Compare();
    // Only these rates of ours changed (each a group and the group it is
    // towards), and perhaps event values: those anew.
    void Update(const Rates &rates);

    // By our group indexes; None beyond the groups compared.
    Pair At(std::uint32_t group, std::uint32_t towards) const;
    // Their rate of a pair of ours that theirs has too (Same or Changed).
    float Theirs(std::uint32_t group, std::uint32_t towards) const;
    // A group's row at once, for walking it: the states of its pairs by our
    // index of the group they are towards (nullptr beyond the groups
    // compared), and their rates of it by their index (nullptr where theirs
    // lacks it), with their index of each of our groups (or NoMatch).
    const Pair *StatesOf(std::uint32_t group) const;
    const float *TheirRatesOf(std::uint32_t group) const;
    const std::vector<std::uint32_t> &TheirIndexes() const { return theirIndex_; }
    const GroupTable &Ours() const { return ours_; }
    const GroupTable &TheirTable() const { return theirs_; }

    // How many rates are changed, in the whole table or among some of our
    // groups (as rows, and as the groups they are towards).
    std::size_t ChangedRates() const { return changed_; }
    std::size_t ChangedAmong(const std::vector<std::uint32_t> &rows, const std::vector<std::uint32_t> &cols) const;
    // Our named groups that theirs lacks, in index order.
    const std::vector<std::uint32_t> &OnlyOurs() const { return onlyOurs_; }
    // Their named groups that ours lacks, as their indexes in their order.
    const std::vector<std::uint32_t> &OnlyTheirs() const { return onlyTheirs_; }
    // An event value of a group both have that a save writes differently
    // (not part of the matrix, and never taken by TheirRates).
    struct EventDifference {
        std::uint32_t group = 0; // ours
        ValueKind kind = ValueKind::ObjectDestruction;
        bool operator==(const EventDifference &) const = default;
    };
    // Every one, by our group index, each group's in the file's order.
    const std::vector<EventDifference> &ChangedEventList() const { return changedEvents_; }
    std::size_t ChangedEvents() const { return changedEvents_.size(); }
    // Their event value of a group of ours that theirs has too (0 for any other).
    float TheirEvent(std::uint32_t group, ValueKind kind) const;
    // Their values of these event values, as a patch of our table that sets
    // just those that still differ.
    TablePatch TheirEvents(const std::vector<EventDifference> &events) const;

    // Their rates of the changed pairs among rows x cols, as a patch of our
    // table that sets just those; the block it keeps spans only the rows and
    // columns that have a changed pair.
    TablePatch TheirRates(const std::vector<std::uint32_t> &rows, const std::vector<std::uint32_t> &cols) const;

private:
    Pair Judge(std::uint32_t group, std::uint32_t towards) const;
    Pair &State(std::uint32_t group, std::uint32_t towards) { return pairs_[std::size_t{group} * size_ + towards]; }
    void CountEvents();

    const GroupTable &ours_;
    GroupTable theirs_;
    std::uint32_t size_ = 0;                // our group count when compared
    std::vector<std::uint32_t> theirIndex_; // of each of our groups: theirs, or NoMatch
    std::vector<bool> named_;               // of each of our groups
    std::vector<Pair> pairs_;               // size_ x size_, row by row
    std::size_t changed_ = 0;
    std::vector<EventDifference> changedEvents_;
    std::vector<std::uint32_t> onlyOurs_;
    std::vector<std::uint32_t> onlyTheirs_;
};

} // namespace varnoleth
