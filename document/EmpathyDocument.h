#pragma once
// What a loaded file is, and every change made to it: the document the
// windows are views of. It works on the process-wide group table (Table()),
// and owns the history of the table's changes, the file last loaded or saved,
// whether the table still holds what that file holds, and what the reader
// noticed in the file last loaded.
//
// Every edit is one step of the history and can be undone. An edit that
// throws (a text that is no number, a product beyond a single, no such group)
// changed nothing, left no step and told nothing. After a change the document
// tells which: Changed with the place, so that each window shows what it
// shows of it; it knows nothing of windows, lists or selections. A window's
// slot must not throw (nothing may pass through a signal): it reports the
// errors of its own refresh itself.

#include "LoadFindings.h"
#include "TableCommand.h"
#include "UndoHistory.h"
#include "table/TableCsv.h"
#include "table/ValueKinds.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EmpathyDocument : public QObject {
    Q_OBJECT
public:
    explicit EmpathyDocument(QObject *parent = nullptr);
    ~EmpathyDocument() override;

    // The file last loaded or saved, absolute; empty before any and after Close.
    QString FileName() const { return fileName_; }
    // True while the table differs from what the last load read or the last
    // save wrote: the history stands elsewhere than at that step.
    bool IsModified() const { return !history_.isClean(); }
    // What the reader noticed in the file last loaded.
    const LoadFindings &Findings() const { return findings_; }
    // The steps, with the texts of the next undo and redo and the memory budget.
    const UndoHistory &History() const { return history_; }
    void SetHistoryBudget(std::size_t bytes) { history_.setByteBudget(bytes); }

    // Reads the file into the table. A replaced table starts a history of its
    // own, clean, named by path, with the load's findings; then Reset. A file
    // with nothing to read throws DataError with the message the command line
    // gives ("nothing to read in ..."), and any error of the reader passes on:
    // then nothing at all changed (table, name, history, findings).
    void Load(const QString &path);
    // Reads another file into a table of its own (one to compare the table
    // with), refused as Load refuses it; the document stays as it is.
    static varnoleth::GroupTable ReadOther(const QString &path);
    // Writes the table to path; once written, the file is the document's and
    // the table clean. A failed write throws and changes nothing.
    void Save(const QString &path);
    // Empties the table, the history, the name and the findings; then Reset.
    void Close();

    // An event value of a group (kind is no Empathy); typed is the number as
    // the user wrote it, for the step's text.
    void SetValue(varnoleth::ValueKind kind, std::uint32_t group, float value, const QString &typed);
    // The rate of group towards another group, and with mirror that group's
    // rate towards this one too: one step. A group's rate towards itself is
    // not edited (a save drops it).
    void SetRate(std::uint32_t group, std::uint32_t towards, float value, bool mirror, const QString &typed);
    // Several values of one group set to one number at once (cells selected
    // together), in their order, each an event value or the rate towards a
    // group, and with mirror each rate's opposite before it: one step. A rate
    // towards the group itself is left out; nothing left, no step.
    struct ValueSpot {
        varnoleth::ValueKind kind;
        std::uint32_t towards = 0; // for Empathy
    };
    void SetValues(std::uint32_t group, const std::vector<ValueSpot> &spots, float value, bool mirror,
                   const QString &typed);
    // Appends a group named name (vetted by the caller: table/GroupNames.h),
    // all values 0, or acting like the group like (table/GroupEdits.h). Its
    // index is returned; undone, returnTo is the place to show.
    std::uint32_t AddGroup(const std::string &name, std::optional<std::uint32_t> returnTo = std::nullopt,
                           std::optional<std::uint32_t> like = std::nullopt);
    // Deletes a named group by emptying its name; it keeps its index.
    void DeleteGroup(std::uint32_t group);
    // Gives a named group another name (vetted by the caller).
    void RenameGroup(std::uint32_t group, const std::string &name);
    // "Set All To" (multiply false) or "Multiply All By" with the number's text.
    void MassEdit(varnoleth::ValueKind kind, bool multiply, const std::string &number);
    // The values a CSV sets, read against this table; fileName names the step.
    void ApplyPatch(std::shared_ptr<varnoleth::TablePatch> patch, const QString &fileName);
    // Rates or event values taken from a file compared with the table
    // (RateComparison::TheirRates, TheirEvents), as one step named text; no
    // step when the patch sets none.
    void TakeTheirs(std::shared_ptr<varnoleth::TablePatch> patch, const QString &text);
    // Groups another copy of the file has and the table lacks (their indexes
    // in from), appended as a merge adds them (TakeGroupsStep), as one step
    // named text; fromIndex gives each group of the table its index in from,
    // or NoMatch. No step for no group.
    void TakeGroups(const varnoleth::GroupTable &from, std::vector<std::uint32_t> groups,
                    std::vector<std::uint32_t> fromIndex, const QString &text);
    // Any other change, as the newest step.
    void Push(std::unique_ptr<QUndoCommand> command);

    // Take back the newest step, or apply again the one taken back last;
    // nothing when there is none. A step that fails half way still tells
    // Changed for what it did, then throws.
    void Undo();
    void Redo();

signals:
    // A step was done, undone or redone: the table changed at place.
    void Changed(const ChangedPlace &place);
    // The table was replaced by a load, or emptied by Close: show it whole.
    void Reset();
    // The file's name or the modified state changed.
    void FileStateChanged();
    // The history changed: what Undo and Redo would do, and whether they can.
    void HistoryChanged();

private:
    void Apply(std::unique_ptr<QUndoCommand> command);
    void Step(bool undo);
    // FileStateChanged, when the name or the modified state differs from
    // what it told last.
    void TellFileState();
    static ChangedPlace PlaceOf(const QUndoCommand &command, bool undone);
    // Throws when group is no named group of the table.
    static void CheckNamed(std::uint32_t group);

    UndoHistory history_;
    QString fileName_;
    LoadFindings findings_;
    QString toldName_;
    bool toldModified_ = false;
};
