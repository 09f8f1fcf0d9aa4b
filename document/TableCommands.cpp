/*
 * Implements the table's undo steps. Each step applies its change to the process-wide table in
 * redo(), takes it back in undo(), and keeps just what it needs to do both. Value and rename steps
 * swap their kept values with the table's, so redo and undo run the same exchange. The mass edit
 * and group-taking steps compute their change once, on the first redo; later runs swap or copy
 * back what that run left. Appending steps undo by removing the last groups, and Bytes() and
 * Place() report each step's memory for the history's budget and what the views must redraw.
 */
#include "TableCommands.h"

#include "table/GroupEdits.h"
#include "table/GroupTable.h"
#include "table/MassEdit.h"
#include "TableText.h"

#include <algorithm>
#include <utility>

using namespace varnoleth;

namespace {

// QString counts UTF-16 code units of two bytes each, so a 10-character text counts 20 bytes.
std::size_t TextBytes(const QUndoCommand &command) { return static_cast<std::size_t>(command.text().size()) * 2; }

} // namespace

ValueEdit::ValueEdit(const QString &text, std::vector<Value> values, const ChangedPlace &place)
    : TableCommand(text), values_(std::move(values)), place_(place)
{
    // The step lists every rate it touches, so the views need not look further; event values add
    // nothing to the list.
    place_.ratesKnown = true;
    for (const Value &v : values_) {
        if (v.kind == ValueKind::Empathy)
            place_.rates.emplace_back(v.group, v.towards);
    }
}

void ValueEdit::Exchange(Value &v)
{
    // This is a swap, not an overwrite: afterwards v holds what the table had, so a second call
    // puts it back.
    const float inTable = GetValue(Table(), v.kind, v.group, v.towards);
    SetValue(Table(), v.kind, v.group, v.towards, v.value);
    v.value = inTable;
}

void ValueEdit::redo()
{
    for (Value &v : values_)
        Exchange(v);
}

void ValueEdit::undo()
{
    // Reverse order matters when one cell appears twice. With table x=0 and values 1 then 2, redo
    // leaves the table at 2 with the kept values 0 and 1; undoing in reverse gives 1, then 0,
    // whereas undoing forwards would end at 1.
    for (auto v = values_.rbegin(); v != values_.rend(); ++v)
        Exchange(*v);
}

std::size_t ValueEdit::Bytes() const
{
    return sizeof(*this) + values_.capacity() * sizeof(Value) +
           place_.rates.capacity() * sizeof(place_.rates.front()) + TextBytes(*this);
}

MassEditStep::MassEditStep(ValueKind kind, bool multiply, const std::string &number)
    : kind_(kind), multiply_(multiply), number_(number), values_(ValuesOfKind(Table(), kind))
{
    const QString plural = FromAscii(Info(kind).plural);
    const QString shown = FromTable(number).trimmed();
    setText(multiply ? QStringLiteral("multiply all %1 by %2").arg(plural, shown)
                     : QStringLiteral("set all %1 to %2").arg(plural, shown));
}

void MassEditStep::redo()
{
    // If the operation throws, done_ stays false and values_ still matches the untouched table.
    if (!done_) {
        if (multiply_)
            MultiplyAll(Table(), kind_, number_);
        else
            SetAll(Table(), kind_, number_);
        done_ = true;
        return;
    }
    // After the first redo, values_ holds the old values, and after an undo it holds the new ones;
    // each run trades them with the table's.
    SwapValuesOfKind(Table(), kind_, values_);
}

void MassEditStep::undo() { SwapValuesOfKind(Table(), kind_, values_); }

std::size_t MassEditStep::Bytes() const
{
    return sizeof(*this) + values_.capacity() * sizeof(float) + number_.capacity() + TextBytes(*this);
}

ChangedPlace MassEditStep::Place(bool) const
{
    // Every value of the kind changed, in every group; of the rates, none
    // unless they are the kind.
    ChangedPlace place;
    place.kind = kind_;
    // For Empathy the rates are marked unknown rather than listed; other kinds leave the rate list
    // known and empty.
    place.ratesKnown = kind_ != ValueKind::Empathy;
    return place;
}

AddGroupStep::AddGroupStep(const std::string &name, std::optional<std::uint32_t> returnTo,
                           std::optional<std::uint32_t> like)
    : TableCommand(QStringLiteral("add group %1").arg(FromTable(name))), name_(name), returnTo_(returnTo), like_(like)
{
}

void AddGroupStep::redo()
{
    if (like_)
        AddGroupLike(Table(), name_, *like_);
    else
        AddGroup(name_);
    // The new group is always the last, which is what lets undo() use RemoveLastGroup while steps
    // are undone newest first.
    index_ = GetGroupCount() - 1;
}

void AddGroupStep::undo() { RemoveLastGroup(); }

std::size_t AddGroupStep::Bytes() const { return sizeof(*this) + name_.capacity() + TextBytes(*this); }

ChangedPlace AddGroupStep::Place(bool undone) const
{
    ChangedPlace place;
    place.groups = true;
    // An unnamed group is not listed, so no list entry is added or removed for it.
    if (!name_.empty())
        (undone ? place.unlisted : place.listed) = index_;
    place.group = undone ? returnTo_ : std::optional<std::uint32_t>(index_);
    return place;
}

TakeGroupsStep::TakeGroupsStep(const QString &text, const GroupTable &from, std::vector<std::uint32_t> groups,
                               std::vector<std::uint32_t> fromIndex)
    : TableCommand(text), from_(&from), groups_(std::move(groups)), fromIndex_(std::move(fromIndex))
{
    for (const std::uint32_t g : groups_)
        names_.push_back(from.GetGroupName(g));
}

void TakeGroupsStep::redo()
{
    GroupTable &table = Table();
    first_ = table.GroupCount;
    for (const std::string &name : names_)
        table.AddGroup(name);
    const auto taken = static_cast<std::uint32_t>(names_.size());
    const std::uint32_t n = table.GroupCount;
    if (from_ != nullptr) {
        // The groups taken meet each other as the other copy has them.
        fromIndex_.resize(n, NoMatch);
        for (std::uint32_t j = 0; j < taken; ++j)
            fromIndex_[first_ + j] = groups_[j];
        for (std::uint32_t j = 0; j < taken; ++j)
            TakeGroupFrom(table, first_ + j, *from_, groups_[j], fromIndex_);
        // What it made is kept, for the redo after an undo.
        for (std::uint32_t j = 0; j < taken; ++j) {
            const TGroup &group = table.Groups[first_ + j];
            // events_ holds EventKindCount values per taken group, rows_ holds n rates per taken
            // group, and columns_ holds `taken` rates per earlier group. With 3 groups before and
            // 2 taken, n is 5, and these hold 2·EventKindCount, 10 and 6 floats.
            for (std::size_t e = 0; e < EventKindCount; ++e)
                events_.push_back(group.*ValueKinds[e].field);
            rows_.insert(rows_.end(), group.Empathy.begin(), group.Empathy.begin() + n);
        }
        for (std::uint32_t i = 0; i < first_; ++i) {
            const float *towards = table.Groups[i].Empathy.data() + first_;
            columns_.insert(columns_.end(), towards, towards + taken);
        }
        // Clearing from_ marks the first run as done; later runs take the restoring branch, and
        // fromIndex_ frees its memory.
        from_ = nullptr;
        fromIndex_ = {};
        return;
    }
    // Later runs have appended the names above and copy the kept values back at the same offsets
    // they were saved from.
    for (std::uint32_t j = 0; j < taken; ++j) {
        TGroup &group = table.Groups[first_ + j];
        for (std::size_t e = 0; e < EventKindCount; ++e)
            group.*ValueKinds[e].field = events_[j * EventKindCount + e];
        std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(std::size_t{j} * n), n, group.Empathy.begin());
    }
    for (std::uint32_t i = 0; i < first_; ++i)
        std::copy_n(columns_.begin() + static_cast<std::ptrdiff_t>(std::size_t{i} * taken), taken,
                    table.Groups[i].Empathy.begin() + first_);
}

void TakeGroupsStep::undo()
{
    // Removes exactly as many last groups as redo() appended.
    for (std::size_t j = 0; j < names_.size(); ++j)
        RemoveLastGroup();
}

std::size_t TakeGroupsStep::Bytes() const
{
    std::size_t names = 0;
    for (const std::string &name : names_)
        names += sizeof(name) + name.capacity();
    return sizeof(*this) + names + (groups_.capacity() + fromIndex_.capacity()) * sizeof(std::uint32_t) +
           (events_.capacity() + rows_.capacity() + columns_.capacity()) * sizeof(float) + TextBytes(*this);
}

ChangedPlace TakeGroupsStep::Place(bool undone) const
{
    // One group joins or leaves the list at its end; more rebuild it. The
    // first group taken is shown.
    ChangedPlace place;
    place.groups = true;
    // Only a single group gets its index listed or unlisted; with more, neither is set.
    if (names_.size() == 1)
        (undone ? place.unlisted : place.listed) = first_;
    if (!undone)
        place.group = first_;
    return place;
}

DeleteGroupStep::DeleteGroupStep(std::uint32_t group)
    : TableCommand(QStringLiteral("delete group %1").arg(GroupText(group))), group_(group),
      name_(GetGroupName(group))
{
}

// Emptying the name is the deletion: the index and values stay, so undo only restores the name
// kept at construction.
void DeleteGroupStep::redo() { SetGroupName(group_, std::string()); }

void DeleteGroupStep::undo() { SetGroupName(group_, name_); }

std::size_t DeleteGroupStep::Bytes() const { return sizeof(*this) + name_.capacity() + TextBytes(*this); }

ChangedPlace DeleteGroupStep::Place(bool undone) const
{
    // Deleted, the list shows its first group, as after the deletion itself;
    // brought back, the group is shown.
    ChangedPlace place;
    place.groups = true;
    place.ratesKnown = true; // names only
    if (undone) {
        place.group = group_;
    } else {
        place.unlisted = group_;
        place.keepSelection = false;
    }
    return place;
}

RenameGroupStep::RenameGroupStep(std::uint32_t group, const std::string &name)
    : TableCommand(QStringLiteral("rename group %1 to %2").arg(GroupText(group), FromTable(name))),
      group_(group), name_(name)
{
}

// The returned name is kept in name_, so one exchange serves both redo and undo.
void RenameGroupStep::Exchange() { name_ = RenameGroup(Table(), group_, name_); }

void RenameGroupStep::redo() { Exchange(); }

void RenameGroupStep::undo() { Exchange(); }

std::size_t RenameGroupStep::Bytes() const { return sizeof(*this) + name_.capacity() + TextBytes(*this); }

ChangedPlace RenameGroupStep::Place(bool) const
{
    ChangedPlace place;
    place.groups = true;
    place.group = group_;
    place.formerName = name_; // done or undone, the name not in the table
    place.ratesKnown = true; // names only
    return place;
}
