#include "EmpathyDocument.h"

#include "PatchStep.h"
#include "TableCommands.h"
#include "TableText.h"
#include "base/DataErrors.h"
#include "format/EmpathyFile.h"
#include "format/NothingToRead.h"
#include "numbers/NumberText.h"
#include "table/GroupTable.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

using namespace varnoleth;

namespace {

void CheckInRange(std::uint32_t group)
{
    if (!Table().InRange(group))
        throw std::invalid_argument("there is no group " + std::to_string(group) + " in the table");
}

// Reads the file at path into table; a file with nothing to read throws with
// the message the command line gives.
void ReadFile(const QString &path, GroupTable &table, ReadListener *listener)
{
    const std::string local = LocalPath(path);
    if (const LoadOutcome outcome = ReadEmpathyFile(local, table, listener); outcome != LoadOutcome::Replaced)
        throw DataError(NothingToReadMessage(QDir::toNativeSeparators(path).toStdString(),
                                             WhyNothingToRead(local, outcome)));
}

} // namespace

EmpathyDocument::EmpathyDocument(QObject *parent) : QObject(parent)
{
    connect(&history_, &UndoHistory::changed, this, [this] {
        emit HistoryChanged();
        TellFileState();
    });
}

EmpathyDocument::~EmpathyDocument() = default;

void EmpathyDocument::TellFileState()
{
    if (fileName_ == toldName_ && IsModified() == toldModified_)
        return;
    toldName_ = fileName_;
    toldModified_ = IsModified();
    emit FileStateChanged();
}

void EmpathyDocument::CheckNamed(std::uint32_t group)
{
    CheckInRange(group);
    if (GetGroupName(group).empty())
        throw std::invalid_argument("group " + std::to_string(group) + " has no name");
}

void EmpathyDocument::Load(const QString &path)
{
    // The reader fills a table of its own and swaps it in only when the file
    // was read whole, so a failure leaves everything here as it was.
    LoadFindings findings;
    ReadFile(path, Table(), &findings);
    findings_ = std::move(findings);
    fileName_ = QFileInfo(path).absoluteFilePath();
    history_.clear(); // a fresh history, clean
    TellFileState();
    emit Reset();
}

GroupTable EmpathyDocument::ReadOther(const QString &path)
{
    GroupTable table;
    ReadFile(path, table, nullptr);
    return table;
}

void EmpathyDocument::Save(const QString &path)
{
    SaveEmpathyFile(LocalPath(path));
    // The file now holds this step of the history, under this name.
    fileName_ = QFileInfo(path).absoluteFilePath();
    history_.setClean();
    TellFileState();
}

void EmpathyDocument::Close()
{
    ClearGroups();
    findings_ = LoadFindings();
    fileName_.clear();
    history_.clear(); // nothing is loaded any more: no step to undo
    TellFileState();
    emit Reset();
}

void EmpathyDocument::SetValue(ValueKind kind, std::uint32_t group, float value, const QString &typed)
{
    if (kind == ValueKind::Empathy)
        throw std::invalid_argument("a rate is set with the group it is towards");
    CheckInRange(group);
    ChangedPlace place;
    place.group = group;
    place.kind = kind;
    Apply(std::make_unique<ValueEdit>(QStringLiteral("set %1 of %2 to %3").arg(FromAscii(Info(kind).name),
                                                                               GroupText(group), typed),
                                      std::vector<ValueEdit::Value>{{kind, group, 0, value}}, place));
}

void EmpathyDocument::SetRate(std::uint32_t group, std::uint32_t towards, float value, bool mirror,
                              const QString &typed)
{
    CheckInRange(group);
    CheckInRange(towards);
    if (group == towards)
        throw std::invalid_argument("a group's rate towards itself is not edited: a save drops it");
    // With the mirror, the rate of the other group towards this one first,
    // then this group's: one step.
    std::vector<ValueEdit::Value> values;
    if (mirror)
        values.push_back({ValueKind::Empathy, towards, group, value});
    values.push_back({ValueKind::Empathy, group, towards, value});
    ChangedPlace place;
    place.group = group;
    place.kind = ValueKind::Empathy;
    place.towards = towards;
    const QString text = mirror ? QStringLiteral("set the empathy rates between %1 and %2 to %3")
                                      .arg(GroupText(group), GroupText(towards), typed)
                                : QStringLiteral("set the empathy rate of %1 towards %2 to %3")
                                      .arg(GroupText(group), GroupText(towards), typed);
    Apply(std::make_unique<ValueEdit>(text, std::move(values), place));
}

void EmpathyDocument::SetValues(std::uint32_t group, const std::vector<ValueSpot> &spots, float value, bool mirror,
                                const QString &typed)
{
    CheckInRange(group);
    std::vector<ValueEdit::Value> values;
    int count = 0; // the values the user chose, mirrors not counted
    bool rates = false;
    for (const ValueSpot &spot : spots) {
        if (spot.kind != ValueKind::Empathy) {
            values.push_back({spot.kind, group, 0, value});
        } else {
            CheckInRange(spot.towards);
            if (spot.towards == group)
                continue; // a save drops it
            if (mirror)
                values.push_back({ValueKind::Empathy, spot.towards, group, value});
            values.push_back({ValueKind::Empathy, group, spot.towards, value});
            rates = true;
        }
        ++count;
    }
    if (values.empty())
        return;
    // Shown at the first value set as the user chose it.
    const ValueEdit::Value &first = mirror && values.front().group != group ? values[1] : values.front();
    ChangedPlace place;
    place.group = group;
    place.kind = first.kind;
    place.towards = first.towards;
    const QString text = (mirror && rates ? QStringLiteral("set %1 values of %2 and the mirrored rates to %3")
                                          : QStringLiteral("set %1 values of %2 to %3"))
                             .arg(count)
                             .arg(GroupText(group), typed);
    Apply(std::make_unique<ValueEdit>(text, std::move(values), place));
}

std::uint32_t EmpathyDocument::AddGroup(const std::string &name, std::optional<std::uint32_t> returnTo,
                                        std::optional<std::uint32_t> like)
{
    if (like)
        CheckNamed(*like);
    Apply(std::make_unique<AddGroupStep>(name, returnTo, like));
    return GetGroupCount() - 1;
}

void EmpathyDocument::DeleteGroup(std::uint32_t group)
{
    CheckNamed(group);
    Apply(std::make_unique<DeleteGroupStep>(group));
}

void EmpathyDocument::RenameGroup(std::uint32_t group, const std::string &name)
{
    CheckNamed(group);
    Apply(std::make_unique<RenameGroupStep>(group, name));
}

void EmpathyDocument::MassEdit(ValueKind kind, bool multiply, const std::string &number)
{
    if (GetGroupCount() == 0)
        return; // nothing to change, and no step for it
    Apply(std::make_unique<MassEditStep>(kind, multiply, number));
}

void EmpathyDocument::ApplyPatch(std::shared_ptr<TablePatch> patch, const QString &fileName)
{
    const QString text = QStringLiteral("import %1").arg(QFileInfo(fileName).fileName());
    Apply(std::make_unique<PatchStep>(std::move(patch), text));
}

void EmpathyDocument::TakeTheirs(std::shared_ptr<TablePatch> patch, const QString &text)
{
    if (patch->ValueCount() == 0)
        return; // nothing differs there: no step
    Apply(std::make_unique<PatchStep>(std::move(patch), text));
}

void EmpathyDocument::TakeGroups(const GroupTable &from, std::vector<std::uint32_t> groups,
                                 std::vector<std::uint32_t> fromIndex, const QString &text)
{
    for (const std::uint32_t g : groups) {
        if (!from.InRange(g) || from.Groups[g].Name.empty())
            throw std::invalid_argument("the other table has no named group " + std::to_string(g));
    }
    if (groups.empty())
        return;
    Apply(std::make_unique<TakeGroupsStep>(text, from, std::move(groups), std::move(fromIndex)));
}

void EmpathyDocument::Push(std::unique_ptr<QUndoCommand> command) { Apply(std::move(command)); }

ChangedPlace EmpathyDocument::PlaceOf(const QUndoCommand &command, bool undone)
{
    if (const auto *table = dynamic_cast<const TableCommand *>(&command))
        return table->Place(undone);
    // A command that does not tell may have changed anything.
    ChangedPlace place;
    place.groups = true;
    return place;
}

void EmpathyDocument::Apply(std::unique_ptr<QUndoCommand> command)
{
    const QUndoCommand &step = *command;
    history_.push(std::move(command)); // a throw changed nothing and left no step
    ChangedPlace place = PlaceOf(step, false);
    place.how = ChangedPlace::How::Done;
    emit Changed(place);
}

void EmpathyDocument::Step(bool undo)
{
    const QUndoCommand *command = undo ? history_.undoCommand() : history_.redoCommand();
    if (command == nullptr)
        return;
    // The command stays while the history moves past it: the windows are
    // told what it changed, also when it failed half way; its error goes on
    // to the caller after that.
    auto tell = [&] {
        ChangedPlace place = PlaceOf(*command, undo);
        place.how = undo ? ChangedPlace::How::Undone : ChangedPlace::How::Redone;
        emit Changed(place);
    };
    try {
        undo ? history_.undo() : history_.redo();
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

void EmpathyDocument::Undo() { Step(true); }

void EmpathyDocument::Redo() { Step(false); }
