#pragma once
// The grids of the Single Edit and Mass Edit pages: which row shows what, and
// the pages fitted to the toolkit's font (the key columns as wide as the
// longest key, each pair of Mass Edit buttons on the row of its key, the
// notices that say why a number was refused under the grids).
//
// editor_single: the header, a row for each event value, then the rate
// towards each listed group in list order. editor_changes: the header, then
// the change each listed group sees. editor_mass: the header, then a row for
// each kind of value, the rates last.

#include "table/ValueKinds.h"

class NoticeLine;
class StringGrid;
namespace Ui {
class FormMain;
}

namespace EditRows {

// The row of a kind of value in editor_mass, and of an event value in
// editor_single.
constexpr int OfKind(varnoleth::ValueKind kind) { return 1 + static_cast<int>(kind); }
// The kind of value of a key row of editor_mass, or of an event row of editor_single.
constexpr varnoleth::ValueKind KindOf(int row) { return varnoleth::ValueKinds[static_cast<std::size_t>(row - 1)].kind; }
// Whether a row of editor_single holds an event value.
constexpr bool IsEvent(int row) { return row >= 1 && row <= static_cast<int>(varnoleth::EventKindCount); }
// The row of editor_single that holds the rate towards the group listed at
// position, and the other way round.
constexpr int OfRate(int position) { return 1 + static_cast<int>(varnoleth::EventKindCount) + position; }
constexpr int RatePosition(int row) { return row - OfRate(0); }
// The row of editor_changes that holds the change the group listed at position sees.
constexpr int OfChange(int position) { return 1 + position; }
// The rows of editor_mass: one a kind of value.
constexpr int MassRows = static_cast<int>(varnoleth::ValueKinds.size());

} // namespace EditRows

// The grids' headers and columns, and the Mass Edit grid's keys, each value 0.
void SetUpEditPages(Ui::FormMain &ui);
// Every value of the Mass Edit grid 0 again, as at start.
void ResetMassValues(Ui::FormMain &ui);
// The lines under the Single Edit and Mass Edit grids that say why a number
// was refused ("notice_single", "notice_mass"). The Single Edit page lays out
// anew whenever it is resized or its notice shows or hides.
struct EditNotices {
    NoticeLine *single;
    NoticeLine *mass;
};
EditNotices AddEditNotices(Ui::FormMain &ui);
// The value cell of row in grid alone current and selected, whatever keys
// are held (Ctrl, held for Ctrl+Z, would add it to the cells selected
// before), and scrolled into view; nothing when there is no such row.
void ShowValueCell(StringGrid &grid, int row);
// The key columns 160 wide, or as wide as the longest key needs at the
// toolkit's font; the Mass Edit grid grows by as much, so that its Value
// column keeps its width.
void FitEditColumns(Ui::FormMain &ui);
// The two Single Edit grids down to the bottom of their page, or to notice
// under them while it shows.
void LayOutSingleEditPage(Ui::FormMain &ui, NoticeLine &notice);
// Each pair of Mass Edit buttons on the row of its key, the grid tall enough
// for its rows whatever height the header takes at the font, and notice under
// the grid.
void LayOutMassEditPage(Ui::FormMain &ui, NoticeLine &notice);
