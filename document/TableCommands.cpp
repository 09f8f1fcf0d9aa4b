#include "TableCommands.h"

#include "table/GroupTable.h"
#include "table/MassEdit.h"
#include "TableText.h"

#include <utility>

using namespace varnoleth;

namespace {

QString KindText(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

ValueEdit::ValueEdit(const QString &text, std::vector<Value> values, const ChangedPlace &place)
    : TableCommand(text), values_(std::move(values)), place_(place)
{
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
    return sizeof(*this) + values_.capacity() * sizeof(Value) + static_cast<std::size_t>(text().size()) * 2;
}

MassEditStep::MassEditStep(ValueKind kind, bool multiply, const std::string &number)
    : kind_(kind), multiply_(multiply), number_(number), values_(ValuesOfKind(Table(), kind))
{
    const QString plural = KindText(Info(kind).plural);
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
    return sizeof(*this) + values_.capacity() * sizeof(float) + number_.capacity() +
           static_cast<std::size_t>(text().size()) * 2;
}

AddGroupStep::AddGroupStep(const std::string &name, std::optional<std::uint32_t> shownBefore)
    : TableCommand(QStringLiteral("add group %1").arg(FromTable(name))), name_(name), shownBefore_(shownBefore)
{
}

void AddGroupStep::redo()
{
    AddGroup(name_);
    index_ = GetGroupCount() - 1;
}

void AddGroupStep::undo() { RemoveLastGroup(); }

std::size_t AddGroupStep::Bytes() const
{
    return sizeof(*this) + name_.capacity() + static_cast<std::size_t>(text().size()) * 2;
}

ChangedPlace AddGroupStep::Place(bool undone) const
{
    ChangedPlace place;
    place.groups = true;
    place.group = undone ? shownBefore_ : std::optional<std::uint32_t>(index_);
    return place;
}

DeleteGroupStep::DeleteGroupStep(std::uint32_t group)
    : TableCommand(QStringLiteral("delete group %1").arg(FromTable(GetGroupName(group)))), group_(group),
      name_(GetGroupName(group))
{
}

void DeleteGroupStep::redo() { SetGroupName(group_, std::string()); }

void DeleteGroupStep::undo() { SetGroupName(group_, name_); }

std::size_t DeleteGroupStep::Bytes() const
{
    return sizeof(*this) + name_.capacity() + static_cast<std::size_t>(text().size()) * 2;
}

ChangedPlace DeleteGroupStep::Place(bool undone) const
{
    // Deleted, the list shows its first group, as after the deletion itself;
    // brought back, the group is shown.
    ChangedPlace place;
    place.groups = true;
    if (undone)
        place.group = group_;
    else
        place.keepSelection = false;
    return place;
}
