/*
 * Sets up the Single Edit and Mass Edit grids and sizes them from the font. SetUpEditPages fills
 * in the headers and the Mass Edit keys and values. FitEditColumns sizes the columns from the
 * width each key needs. The two layout functions place the grids, the Mass Edit button pairs and
 * the notice lines from the current geometry. AddEditNotices creates the notice lines and ties the
 * Single Edit layout to page resizes and notice toggles.
 */
#include "EditPages.h"

#include "ui_FormMain.h"

#include "NoticeLine.h"
#include "StringGrid.h"
#include "TableText.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

using namespace varnoleth;

void SetUpEditPages(Ui::FormMain &ui)
{
    ui.editor_single->Setup({QStringLiteral("Key"), QStringLiteral("Change")}, 1, true);
    ui.editor_changes->Setup({QStringLiteral("Group"), QStringLiteral("Change")}, 0, false);
    ui.editor_mass->Setup({QStringLiteral("Key"), QStringLiteral("Value")}, 1, true);
    // Row 0 is the header, so the grid needs one row beyond the kinds; OfKind adds that 1, putting
    // the first kind on row 1. Column 0 holds the key and column 1 the value.
    ui.editor_mass->SetRowCount(1 + EditRows::MassRows);
    for (const ValueKindInfo &info : ValueKinds)
        ui.editor_mass->SetCell(0, EditRows::OfKind(info.kind), FromAscii(info.name));
    ResetMassValues(ui);
}

void ResetMassValues(Ui::FormMain &ui)
{
    for (const ValueKindInfo &info : ValueKinds)
        ui.editor_mass->SetCell(1, EditRows::OfKind(info.kind), QStringLiteral("0"));
}

namespace {

// Lays out the Single Edit page whenever the page is resized. It keeps its
// own copy of the controls' addresses, which outlives the window's.
class SingleEditLayout : public QObject {
public:
    // Parented to page_single, so it is deleted with the page; ui_ copies the struct of widget
    // pointers, so the object keeps working after the caller's struct is gone.
    SingleEditLayout(Ui::FormMain &ui, NoticeLine &notice) : QObject(ui.page_single), ui_(ui), notice_(notice)
    {
        ui.page_single->installEventFilter(this);
    }

    void LayOut() { LayOutSingleEditPage(ui_, notice_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            LayOut();
        // The base result is returned, so the page still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    Ui::FormMain ui_;
    NoticeLine &notice_;
};

} // namespace

EditNotices AddEditNotices(Ui::FormMain &ui)
{
    // Each notice is a child of its page. The layout object owns itself through page_single, and
    // Toggled makes the page lay out again whenever the notice shows or hides.
    EditNotices notices{new NoticeLine(ui.page_single), new NoticeLine(ui.page_mass)};
    notices.single->setObjectName(QStringLiteral("notice_single"));
    notices.mass->setObjectName(QStringLiteral("notice_mass"));
    auto *layout = new SingleEditLayout(ui, *notices.single);
    QObject::connect(notices.single, &NoticeLine::Toggled, layout, [layout] { layout->LayOut(); });
    return notices;
}

void ShowValueCell(StringGrid &grid, int row)
{
    // Row 0 is the header and column 1 holds the value, so a header row or a row past the end is
    // left alone.
    if (row <= 0 || !grid.ValidCell(1, row))
        return;
    const QModelIndex cell = grid.IndexOf(1, row);
    grid.selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid.scrollTo(cell);
}

void FitEditColumns(Ui::FormMain &ui)
{
    StringGrid *single = ui.editor_single;
    StringGrid *mass = ui.editor_mass;
    // 160 is the floor: if the longest key needs 190 in either grid, keyWidth becomes 190 and the
    // Mass Edit grid widens by 30.
    int keyWidth = 160;
    for (const ValueKindInfo &info : ValueKinds) {
        const QString key = FromAscii(info.name);
        keyWidth = std::max({keyWidth, single->FittingWidth(key), mass->FittingWidth(key)});
    }
    // The Mass Edit grid is resized before its value column is set, so that width is computed from
    // the widened grid.
    mass->resize(mass->width() + keyWidth - 160, mass->height());
    single->SetColWidth(0, keyWidth);
    // The value column takes what is left of the grid's width after the key column and 21 pixels.
    single->SetColWidth(1, single->width() - single->ColWidth(0) - 21);
    StringGrid *changes = ui.editor_changes;
    changes->SetColWidth(0, 96);
    changes->SetColWidth(1, changes->width() - changes->ColWidth(0) - 21);
    mass->SetColWidth(0, keyWidth);
    mass->SetColWidth(1, mass->width() - mass->ColWidth(0));
}

void LayOutSingleEditPage(Ui::FormMain &ui, NoticeLine &notice)
{
    const int bottom = ui.page_single->height();
    // A hidden notice takes no height, so the grids reach the bottom of the page.
    const int noticeHeight = notice.isHidden() ? 0 : notice.LineHeight();
    // Clamped at 0 so that a page shorter than the grids' top edge gives no negative height.
    const int gridHeight = std::max(bottom - noticeHeight - ui.editor_single->y(), 0);
    ui.editor_single->resize(ui.editor_single->width(), gridHeight);
    ui.editor_changes->resize(ui.editor_changes->width(), gridHeight);
    notice.setGeometry(0, bottom - noticeHeight, ui.page_single->width(), noticeHeight);
}

void LayOutMassEditPage(Ui::FormMain &ui, NoticeLine &notice)
{
    StringGrid *grid = ui.editor_mass;
    QPushButton *const pairs[EditRows::MassRows][2] = {{ui.btn_objDest_set, ui.btn_objDest_mult},
                                                       {ui.btn_success_set, ui.btn_success_mult},
                                                       {ui.btn_failure_set, ui.btn_failure_mult},
                                                       {ui.btn_abort_set, ui.btn_abort_mult},
                                                       {ui.btn_empathy_set, ui.btn_empathy_mult}};
    // The page y of the grid's first row: the grid's top, its frame, and the header as tall as the
    // font makes it.
    const int top = grid->y() + grid->frameWidth() + grid->horizontalHeader()->sizeHint().height();
    const int rows = grid->RowCount() - 1;
    // The height from the grid's top to the bottom of its last row, plus the bottom frame; the max
    // on the next line lets the grid grow but never shrink.
    const int needed = top - grid->y() + grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) +
                       grid->frameWidth();
    grid->resize(grid->width(), std::max(grid->height(), needed));
    // The buttons start 4 pixels right of the grid.
    const int left = grid->geometry().right() + 1 + 4;
    for (int r = 0; r < rows; ++r) {
        const int y = top + grid->rowViewportPosition(r);
        // Each pair takes its row's y and height, as two 96-pixel buttons side by side.
        pairs[r][0]->setGeometry(left, y, 96, grid->rowHeight(r));
        pairs[r][1]->setGeometry(left + 96, y, 96, grid->rowHeight(r));
    }
    // The notice goes 6 pixels below the grid and spans from the page's left edge to the right end
    // of the buttons.
    notice.setGeometry(0, grid->geometry().bottom() + 1 + 6, left + 2 * 96, notice.LineHeight());
}
