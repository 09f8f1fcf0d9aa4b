#pragma once
// "Relations": the whole empathy matrix at a glance, every named group against
// every named group, as a heat map that can be filtered, ordered, zoomed,
// edited in place and exported as PNG or CSV, or fed from a CSV.
//
// A view of the document: a rate typed into a cell and a CSV applied are
// steps of its history, undone and redone here as anywhere, and the window
// follows every change the document tells, repainting only the rates a step
// names. Its one link to the main window is a pair of signal and slot the
// main window connects: a cell reached here selects its row's group there
// (GroupActivated), and the group shown there is the one "By row of" orders
// by (SetSelectedGroup); the mirror option there holds here too.
//
// "Compare with File…" reads another copy of the file and shows, instead of
// the rates, how each pair differs from it (RateComparison.h), with the
// count of what differs and "Take Theirs" for the current pair, its row, its
// column or every difference shown, each one step of the document; beside
// the matrix, the event values that differ and the groups only theirs has,
// to take too (ComparePanel). The
// comparison follows every change of the table, a load included (the other
// file stays, read once); "Show Rates" or Escape leaves it.

#include "ErrorReports.h"
#include "Prompts.h"
#include "TableCommand.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "table/RateComparison.h"

class ComparePanel;
class QSplitter;
class EmpathyDocument;
class QMenu;

namespace Ui {
class RelationsWindow;
}

class RelationsWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, kept above mainWindow; closing it only hides it, so
    // it keeps its size and place while the program runs. "End Varnoleth" in
    // its error report closes mainWindow.
    RelationsWindow(QWidget *mainWindow, EmpathyDocument &document);
    ~RelationsWindow() override;

    Ui::RelationsWindow *ui;

    // The table changed in any way (values, names, groups, a load): shows it
    // anew, or once the window is shown again when it is hidden.
    void TableChanged();
    // The group selected in the main window. "By row of …" names it and
    // orders by it, and while that order is shown it follows the selection,
    // but for one made by a click or a key in the matrix itself: the matrix
    // does not reorder under the cell just reached.
    void SetSelectedGroup(std::uint32_t group);
    // The readable name shown beside a group's name in the headers and the
    // tooltips; set again when the labels change.
    void SetLabels(std::function<QString(std::uint32_t group)> labelOf);
    // Whether a rate typed here sets the opposite rate too.
    void SetMirrorRates(bool mirror) { mirror_ = mirror; }

    // The choices of the order box.
    enum OrderChoice { FileOrder, ByName, ByRow, ByAlliance };

    // The file compared with, as the user chose it; empty while the rates show.
    QString ComparedFile() const { return theirPath_; }

signals:
    // A cell was clicked or reached by the keys: row is the group whose rate it is.
    void GroupActivated(std::uint32_t row);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Rates = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Shows the groups the filter and the order choose. changed: the rates
    // that changed since the view was drawn, all of them when none is given.
    void ApplyView(const Rates *changed = nullptr);
    void DocumentChanged(const ChangedPlace &place);
    void EditRate(std::uint32_t row, std::uint32_t col, float value);
    void ExportPng();
    void ExportCsv();
    void ImportCsv();
    // Reads the file to compare with; one that fails to load leaves the view
    // as it was.
    void CompareWithFile();
    void ShowRates();
    // The count of what differs, in the bar above the matrix.
    void TellDifferences();
    // "Take Theirs" for the pairs of rows x cols (groups), one step named what.
    void TakeTheirs(const std::vector<std::uint32_t> &rows, const std::vector<std::uint32_t> &cols,
                    const QString &what);
    // Their values of these event values, and the groups only theirs has
    // (their indexes), each one step named what.
    void TakeTheirEvents(const std::vector<varnoleth::RateComparison::EventDifference> &events, const QString &what);
    void TakeTheirGroups(const std::vector<std::uint32_t> &groups, const QString &what);
    // The Take Theirs entries for a cell (row and col positions in the view),
    // a row (col -1) or a column (row -1), then every difference shown.
    void AddTakeActions(QMenu *menu, int row, int col);
    void ShowMenu(int row, int col, QPoint global);
    // The next changed pair shown after the current cell (row by row), or the
    // one before it, becomes the current cell.
    void GoToDifference(bool forward);
    // A cell reached here selects its row's group in the main window.
    void ActivateGroup(std::uint32_t group);
    // "a → b", names as shown.
    QString PairText(std::uint32_t group, std::uint32_t towards) const;
    // Runs a file dialog; every dialog of the window opens in the folder of
    // the file chosen last. The chosen file, or nothing when cancelled; a
    // name typed without an extension gets suffix.
    std::optional<QString> ChooseFile(FileDialog::Kind kind, const QString &title, const QString &filter,
                                      const QString &suffix = QString());
    // The groups shown "By alliance": ordered when that order is chosen or
    // other groups are to be shown (a filter, a group added, a load), kept
    // while rates are edited so that the matrix does not reorder under the
    // cell being edited.
    std::vector<std::uint32_t> AllianceGroups(std::vector<std::uint32_t> groups);
    // The order box's entry for "By row of …", named after the pivot.
    void NameByRowEntry();
    // Opens inside the available area of the main window's screen, centred
    // on the main window where there is room.
    void FitToScreen();
    EmpathyDocument &document_;
    std::unique_ptr<varnoleth::RateComparison> comparison_;
    ComparePanel *panel_ = nullptr; // beside the matrix while compared
    QSplitter *split_ = nullptr;    // between the matrix and the panel
    std::function<QString(std::uint32_t group)> labelOf_;
    QString theirPath_;
    ErrorReports reports_;
    QString folder_;
    bool mirror_ = false;
    std::uint32_t pivot_ = 0;
    bool anyPivot_ = false;
    bool activating_ = false; // a cell of the matrix is selecting its group
    bool stale_ = true; // the table changed while the window was hidden
    bool placed_ = false; // fitted to the screen when first shown
    std::vector<std::uint32_t> allianceOf_;    // the groups ordered by alliance last
    std::vector<std::uint32_t> allianceOrder_; // and their order
    bool reorderAlliance_ = true;              // order them anew at the next view
};
