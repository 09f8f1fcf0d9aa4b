#pragma once
// "Relations": the whole empathy matrix at a glance, every named group against
// every named group, as a heat map that can be filtered, ordered, zoomed,
// edited in place and exported as PNG or CSV, or fed from a CSV.
//
// The window only reads the table. What the user asks to change (a rate typed
// into a cell, a CSV to apply) it hands to the main window, which applies it
// as one undoable step and then calls TableChanged, as after every change.

#include "Prompts.h"
#include "table/TableCsv.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class RelationsWindow;
}

class RelationsWindow : public QWidget {
    Q_OBJECT
public:
    // Runs a command of the window the way the main window runs its own, so
    // that an error it raises reaches the standard error report.
    using CommandRunner = std::function<void(const std::function<void()> &)>;

    // A window of its own, kept above mainWindow; closing it only hides it, so
    // it keeps its size and place while the program runs.
    RelationsWindow(QWidget *mainWindow, CommandRunner run);
    ~RelationsWindow() override;

    Ui::RelationsWindow *ui;

    // The table changed in any way (values, names, groups, a load): shows it
    // anew, or once the window is shown again when it is hidden.
    void TableChanged();
    // The group selected in the main window. "By row of …" names it and
    // orders by it, and while that order is shown it follows the selection,
    // but for one made by a click or a key in the matrix itself: the matrix
    // does not reorder under the cell just reached.
    void SetSelectedGroup(std::uint32_t group, bool any = true);

    // The choices of the order box.
    enum OrderChoice { FileOrder, ByName, ByRow };

signals:
    // A cell was clicked or reached by the keys: row is the group whose rate it is.
    void GroupActivated(std::uint32_t row);
    // The user typed a rate into the cell of row towards col.
    void RateEdited(std::uint32_t row, std::uint32_t col, float value);
    // A CSV was read and checked against the table; applying it is the caller's.
    void CsvRead(std::shared_ptr<varnoleth::TablePatch> patch, const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ApplyView();
    void ExportPng();
    void ExportCsv();
    void ImportCsv();
    // Runs a file dialog; every dialog of the window opens in the folder of
    // the file chosen last. The chosen file, or nothing when cancelled; a
    // name typed without an extension gets suffix.
    std::optional<QString> ChooseFile(FileDialog::Kind kind, const QString &title, const QString &filter,
                                      const QString &suffix = QString());
    // The order box's entry for "By row of …", named after the pivot.
    void NameByRowEntry();
    // Opens inside the available area of the main window's screen, centred
    // on the main window where there is room.
    void FitToScreen();
    QString folder_;
    CommandRunner run_;
    std::uint32_t pivot_ = 0;
    bool anyPivot_ = false;
    bool activating_ = false; // a cell of the matrix is selecting its group
    bool stale_ = true; // the table changed while the window was hidden
    bool placed_ = false; // fitted to the screen when first shown
};
