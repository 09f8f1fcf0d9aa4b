#include "TableCommands.h"

#include "table/GroupEdits.h"
#include "table/GroupTable.h"
#include "table/MassEdit.h"
#include "TableText.h"

#include <utility>

using namespace varnoleth;

namespace {

std::size_t TextBytes(const QUndoCommand &command) { return static_cast<std::size_t>(command.text().size()) * 2; }

} // namespace

ValueEdit::ValueEdit(const QString &text, std::vector<Value> values, const ChangedPlace &place)
    : TableCommand(text), values_(std::move(values)), place_(place)
{
    place_.ratesKnown = true;
    for (const Value &v : values_) {
        if (v.kind == ValueKind::Empathy)
            place_.rates.emplace_back(v.group, v.towards);
    }
}

void ValueEdit::Exchange(Value &v)
{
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
    if (!done_) {
        if (multiply_)
            MultiplyAll(Table(), kind_, number_);
        else
            SetAll(Table(), kind_, number_);
        done_ = true;
        return;
    }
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
    index_ = GetGroupCount() - 1;
}

void AddGroupStep::undo() { RemoveLastGroup(); }

std::size_t AddGroupStep::Bytes() const { return sizeof(*this) + name_.capacity() + TextBytes(*this); }

ChangedPlace AddGroupStep::Place(bool undone) const
{
    ChangedPlace place;
    place.groups = true;
    if (!name_.empty())
        (undone ? place.unlisted : place.listed) = index_;
    place.group = undone ? returnTo_ : std::optional<std::uint32_t>(index_);
    return place;
}

DeleteGroupStep::DeleteGroupStep(std::uint32_t group)
    : TableCommand(QStringLiteral("delete group %1").arg(GroupText(group))), group_(group),
      name_(GetGroupName(group))
{
}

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

void RenameGroupStep::Exchange() { name_ = RenameGroup(Table(), group_, name_); }

void RenameGroupStep::redo() { Exchange(); }

void RenameGroupStep::undo() { Exchange(); }

std::size_t RenameGroupStep::Bytes() const { return sizeof(*this) + name_.capacity() + TextBytes(*this); }

ChangedPlace RenameGroupStep::Place(bool) const
{
    ChangedPlace place;
    place.groups = true;
    place.group = group_;
    place.ratesKnown = true; // names only
    return place;
}
