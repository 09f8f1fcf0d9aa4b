#pragma once
// The main window: file commands, the group selector, the Single Edit page with
// its two grids, the Mass Edit page and the Help page.
//
// The window is a view of the document (EmpathyDocument), which it owns: the
// handlers gather what the user chose and ask the document, which makes each
// change one step of its history and tells what changed; the window then
// shows it (Changed, Reset). The window holds no copy of any value: it reads
// the group table when it shows something. It keeps view state: IndexTable
// (list position -> group index) and the remembered cell.

#include "EmpathyDocument.h"
#include "ErrorReports.h"
#include "FileChoices.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "ShownLabels.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class FormMain;
}
class FindingsPanel;
class GroupNameAnswers;
class MainKeys;
class NoticeLine;
class StringGrid;
class RelationsWindow;
class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    Ui::FormMain *ui;

    // Entry k holds the group index of the group listed at position k of dd_group.
    std::vector<std::uint32_t> IndexTable;
    // The remembered cell, shared by the two editable grids: the cell selected
    // last in either grid, and its text when selected or last committed.
    int SelectedCol = 0;
    int SelectedRow = 0;
    QString CellBackup;

    FileDialog open_empathy;
    FileDialog save_empathy;

    // What the window shows and changes: the process-wide table's file,
    // history and findings. Other windows work on it too.
    EmpathyDocument &Document() { return document_; }

    // The group selected in dd_group, or false when the box has no current entry.
    bool SelectedGroup(std::uint32_t &group) const;
    // Selects a group in dd_group as a pick from the list does; false when it
    // is not listed (deleted, or no such index).
    bool SelectGroup(std::uint32_t group);

    // Opens a file without the open dialog (named on the command line,
    // dropped on the window): asks about unsaved changes, then loads it as
    // "Load Empathy.ini" does. Errors go to the report.
    void OpenFile(const QString &path);

    // Runs a command's handler (a click, a pick in the group list, the name
    // dialog's handlers): open cell edits are finished and errors held from
    // them reported first; an error of its own goes to the report.
    void RunCommand(const std::function<void()> &handler);
    // The standard error report, for an error that escaped a handler; held
    // until the event being handled is over, since it may be a grid's.
    void ReportError(const QString &message);

    // Handlers and reloads.
    void FormCreate();
    void FormResize();
    void FormClose();
    void btn_loadClick();
    void btn_saveClick();
    void btn_undoClick();
    void btn_redoClick();
    void dd_groupReload();
    void dd_groupChange();
    void AddToIndexTable();
    void RemoveFromIndexTable(std::uint32_t position);
    void Editor_SingleKeysReload();
    void Editor_ChangesKeysReload();
    void Editor_SingleValuesReload(std::uint32_t group);
    void Editor_ChangesValuesReload(std::uint32_t group);
    void editor_singleSelectCell(int col, int row);
    void editor_singleEditingDone();
    void btn_addClick();
    void btn_deleteClick();
    // "Rename Group" (F2 in the group box): the name dialog for the group shown.
    void btn_renameClick();
    // "Load Labels File…" (Ctrl+L) and "Clear Labels" of "Labels…".
    void btn_labelsClick();
    void ClearLabels();
    void editor_massSelectCell(int col, int row);
    void editor_massEditingDone();
    void btn_objDest_setClick();
    void btn_objDest_multClick();
    void btn_success_setClick();
    void btn_success_multClick();
    void btn_failure_setClick();
    void btn_failure_multClick();
    void btn_abort_setClick();
    void btn_abort_multClick();
    void btn_empathy_setClick();
    void btn_empathy_multClick();
    void lbl_linkClick();
    void lbl_link1Click();
    // F1: the Help page.
    void ShowHelpPage();
    // "Relations" (Ctrl+M): shows the relations window, made the first time.
    void btn_relationsClick();

signals:
    // The Single Edit page shows another group (or the same one anew).
    void GroupShown(std::uint32_t group);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Connect();
    // The keyboard shortcuts, and the tooltips and the Help page's guide that name them.
    void CreateShortcuts();
    // Places the window, and sizes what the toolkit's font does not fit into
    // the layout's pixel sizes.
    void FitLayout();
    // The findings shown or hidden: the window grows for them, or shrinks back.
    void FindingsToggled(bool shown);
    // Selects a finding's group and brings its value's row into view.
    void ShowFinding(const varnoleth::Finding &finding);
    // The caption: "Varnoleth" or the file's name, with "*" while modified.
    void UpdateTitle();
    // The Undo and Redo buttons: enabled, and what their tooltips name.
    void UpdateHistoryButtons();
    void CommitPendingEdits();
    // The number typed into the remembered cell of grid; a text that is no
    // number gives false, the cell shows CellBackup again and notice says why.
    bool CellNumber(StringGrid *grid, NoticeLine *notice, float &value);
    // Remembers the cell an editor opened on, with the text it shows now.
    void RememberEditedCell(StringGrid *grid, int col, int row);
    // "Set All To" (multiply false) or "Multiply All By" with the text of the
    // Mass Edit row of that kind of value.
    void MassEdit(varnoleth::ValueKind kind, bool multiply);
    // False while the Value cell being edited holds a text that is no number:
    // then the notice says why and the cell stays in edit, with the keyboard.
    bool MassEditorHoldsANumber();
    // After a new step: reports the changes per destroyed object of the group
    // shown that overflow now but did not before it (the group shown and the
    // changes that overflowed then).
    void TellNewOverflows(std::optional<std::uint32_t> shownBefore, const std::vector<std::uint32_t> &before);
    // The row of editor_single to make current after a step was undone or
    // redone: the first value it changed (see ChangedPlace), or -1.
    int ChangedRow(const ChangedPlace &place) const;

    // The document changed: a new step shows where it was made (the list
    // following added and deleted groups), a step undone or redone where it
    // changed the table. A load or the emptying on close shows it whole.
    void DocumentChanged(const ChangedPlace &place);
    void DocumentReset();
    // Shows what a step changed: the list following the groups, the group
    // selected, the Single Edit page with the changed value's row current.
    void ShowChange(const ChangedPlace &place);
    // The list after a change of the groups: one more at its end or one
    // less patched in (AddToIndexTable, RemoveFromIndexTable), else rebuilt.
    void ListGroups(const ChangedPlace &place);
    // "Delete Group" and the Mass Edit page, enabled while the list has entries.
    void EnableListCommands();
    // The list position of a group, or -1 when it is not listed.
    int ListPositionOf(std::uint32_t group) const;
    // The labels read anew, or gone: every view shows them, and the lines of
    // the file not used are told under the grid.
    void LabelsChanged();

    EmpathyDocument document_;
    ShownLabels labels_; // readable names beside the groups' names
    StringGrid *selectedGrid_ = nullptr; // the grid the remembered cell belongs to
    NoticeLine *singleNotice_ = nullptr; // why a number typed into a grid was refused
    NoticeLine *massNotice_ = nullptr;
    // The group editor_changes shows, and the groups towards which its change
    // per destroyed object overflows a single (marked in their rows).
    std::optional<std::uint32_t> changesShown_;
    std::vector<std::uint32_t> overflowing_;
    // The value rows of editor_single a number typed now goes to: the cells
    // selected when the editor opened, when it opened among them.
    std::vector<int> typedRows_;
    FindingsPanel *findings_ = nullptr; // what the reader noticed in the file last loaded
    ScreenFit::Placement placement_{this}; // on the screen at start, taller for the findings
    GroupNameAnswers *nameAnswers_ = nullptr; // the name dialog's answers, carried out
    std::unique_ptr<MainKeys> keys_; // the keys, and the tooltips and texts that name them
    // One relations window while the program runs, so that it keeps its size.
    QPointer<RelationsWindow> relations_;
    ErrorReports reports_;
    FileChoices files_{this, document_, open_empathy, save_empathy, reports_}; // the file commands' questions
};

// The process-wide main window.
extern TForm1 *Form1;
