#pragma once
// The main window: file commands, the group selector, the Single Edit page with
// its two grids, the Mass Edit page and the Help page.
//
// The window holds no copy of any value: it reads the group table when it shows
// something and writes every accepted edit back at once. It keeps only view
// state: IndexTable (list position -> group index) and the remembered cell.

#include "ErrorReports.h"
#include "Prompts.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace Ui {
class FormMain;
}
class StringGrid;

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

    // True while the table has changes not written by a save since the last load.
    bool IsModified() const { return modified_; }
    void MarkModified() { SetModified(true); }
    // The group selected in dd_group, or false when the box has no current entry.
    bool SelectedGroup(std::uint32_t &group) const;

    // Runs a command's handler (a click, a pick in the group list, the name
    // dialog's handlers): open cell edits are finished and errors held from
    // them reported first; an error of its own goes to the report.
    void RunCommand(const std::function<void()> &handler);

    // Handlers and reloads.
    void FormCreate();
    void FormResize();
    void FormClose();
    void btn_loadClick();
    void btn_saveClick();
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

    // The web addresses of the two links on the Help page.
    static QString DocumentationUrl();
    // The documentation of a program in programDir: the README installed in
    // its documentation folder when it is there, else the copy beside the
    // program in the build tree.
    static QString DocumentationUrl(const QString &programDir);
    static QString ToolkitUrl();

    // The standard error report, for an error that escaped a handler; held
    // until the event being handled is over, since it may be a grid's.
    void ReportError(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    // Places the window, and sizes what the toolkit's font does not fit into
    // the layout's pixel sizes.
    void FitLayout();
    void AlignMassButtons();
    void SetModified(bool modified);
    // Asks about unsaved changes; false when the user cancelled.
    bool MaybeSave();
    // Runs the save dialog and saves; false when cancelled or failed (reported).
    bool SaveWithDialog();
    void CommitPendingEdits();
    // Remembers the cell an editor opened on, with the text it shows now.
    void RememberEditedCell(StringGrid *grid, int col, int row);
    // True when the table has at least one named group, which a save writes.
    static bool AnyNamedGroup();
    // "Set All To" (multiply false) or "Multiply All By" with the text of the
    // Mass Edit row of that kind of value.
    void MassEdit(int row, bool multiply);

    bool modified_ = false;
    StringGrid *selectedGrid_ = nullptr; // the grid the remembered cell belongs to
    ErrorReports reports_;
};

// The process-wide main window.
extern TForm1 *Form1;
