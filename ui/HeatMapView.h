#pragma once
// The relations matrix as a heat map: row = the group whose rate it is, column
// = the group it is towards, each cell coloured by its rate (RateColours.h).
//
// No object per cell: the matrix is kept as one image of one pixel per cell,
// built from the table when it changes, and drawn scaled; grid lines, numbers
// and marks are painted on top only for the cells in view, and only where a
// cell is large enough for them. Row and column headers with the names stay
// in view while scrolling; where a cell is smaller than a line of text, every
// k-th name is shown so that the names never overlap.
//
// Keys: arrows move the current cell, F2 or Return edits its rate, Ctrl+wheel
// zooms at the mouse, the menu key or Shift+F10 asks for the current cell's
// context menu. A click makes a cell current; a double click edits it.
// The current cell is a pair of groups, not a place: after another order or
// filter it is the same pair wherever it now stands, and while a filter hides
// one of its groups there is none (it comes back with the pair).
//
// Compared with another file (SetComparison), the cells show the difference
// of each pair instead of its rate (CompareCells.h): the same pairs plain,
// changed ones on a scale of their own, pairs of a group the other file
// lacks grey and hatched. Shrunk below a pixel a cell, a pixel then shows the
// most telling of its cells rather than their mean, so that one changed pair
// among thousands still shows.
//
// Following a change of the table costs what changed: told which rates
// changed (RefreshRates), the view recolours and repaints only their cells and
// the cells of their mirrors; told nothing more (Refresh), it draws the whole
// matrix anew. It keeps no copy of the rates.

#include "table/GroupTable.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace varnoleth {
class RateComparison;
}

class QFontMetrics;
class QLineEdit;
class QPainter;

class HeatMapView : public QAbstractScrollArea {
    Q_OBJECT
    // For scripts that drive the program (app/StateProbe.h).
    Q_PROPERTY(int currentRow READ CurrentRow)
    Q_PROPERTY(int currentColumn READ CurrentColumn)
public:
    explicit HeatMapView(QWidget *parent = nullptr);
    ~HeatMapView() override;

    // The table shown (only read), and the groups of the rows and columns in
    // their order (the same for both).
    void SetTable(const varnoleth::GroupTable *table);
    void SetGroups(std::vector<std::uint32_t> groups);
    const std::vector<std::uint32_t> &Groups() const { return groups_; }
    // The table's values or names changed: draws everything anew.
    void Refresh();
    // The readable name shown after a group's name in the headers and the
    // tooltips ("vn_navy_grp — Vanir Navy"); an empty one shows the name
    // alone. Read anew whenever the names are.
    void SetLabels(std::function<QString(std::uint32_t group)> labelOf);
    // These rates changed (each the rate of a group towards a group), and no
    // name: draws their cells and their mirrors' anew.
    void RefreshRates(const std::vector<std::pair<std::uint32_t, std::uint32_t>> &rates);

    // Shows each pair's difference from another file instead of its rate;
    // nullptr shows the rates again. The comparison is only read here: it
    // must follow a change of the table before the view is told of it.
    void SetComparison(const varnoleth::RateComparison *comparison);
    const varnoleth::RateComparison *Comparison() const { return comparison_; }

    // Marks the cells whose two rates differ (A->B != B->A); not while compared.
    void SetShowAsymmetry(bool show);
    bool ShowAsymmetry() const { return showAsymmetry_; }

    // Pixels per cell. Zooming in and out steps through whole sizes from 1 to
    // MaxCellSize; Fit picks the size at which the whole matrix fits the view,
    // below one pixel a cell when it must.
    double CellSize() const { return cellSize_; }
    void SetCellSize(double size);
    void ZoomIn();
    void ZoomOut();
    void Fit();
    static constexpr double MaxCellSize = 64.0;

    // The cell at a point of the viewport, as row and column positions.
    bool CellAt(QPoint viewportPos, int &row, int &col) const;
    // A cell's rectangle in viewport coordinates.
    QRect CellRect(int row, int col) const;
    // The current cell's row and column positions, -1 when there is none in view.
    int CurrentRow() const { return currentRow_; }
    int CurrentColumn() const { return currentCol_; }
    void SetCurrentCell(int row, int col);

    // The open rate editor, or nullptr.
    QLineEdit *Editor() const;
    // Opens the editor on a cell (not on a group's cell towards itself).
    void EditCell(int row, int col);
    // Ends an open edit as leaving the cell would: what was typed is handed on.
    void FinishEdit();

    // The picture of the whole matrix with its names, cellSize whole pixels a
    // cell, is PictureSide(cellSize) pixels square. PaintPicture paints its
    // pixel rows from top to top + height - 1 with the painter's origin at
    // picture row top, so that a large picture can be made band by band.
    int PictureSide(int cellSize) const;
    void PaintPicture(QPainter &painter, int cellSize, int top, int height) const;

signals:
    // A cell became current by a click or a key: the two groups' indexes.
    void CellActivated(std::uint32_t row, std::uint32_t col);
    // The user typed a rate into a cell and ended the edit.
    void RateEdited(std::uint32_t row, std::uint32_t col, float value);
    // A context menu is asked for at global: over a cell, which is now the
    // current one (row and column positions), over a row's name (col -1) or
    // a column's name (row -1).
    void MenuAsked(int row, int col, QPoint global);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Header;
    friend class Header;

    int Count() const { return static_cast<int>(groups_.size()); }
    float Rate(int row, int col) const;
    bool Asymmetric(int row, int col) const;
    QString CellText(int row, int col) const;
    // The colour of a cell in the image: its rate, the self colour, or the
    // asymmetry colour where a cell is too small for a mark.
    QRgb CellColour(int row, int col) const;
    void RebuildImage();
    void RecolourCell(int row, int col, QRegion &dirty);
    // The shrunk image for sizes below one pixel a cell: each of its pixels
    // the mean of the cells it covers.
    void BuildScaled();
    void ScalePixel(int x, int y);
    // The same, compared: each pixel the most telling of its cells.
    QRgb MostTelling(int x, int y) const;
    // Where a cell shows on the viewport (at sizes below one pixel: the
    // pixels of the shrunk image it is part of).
    QRect ViewportRectOf(int row, int col) const;
    void UpdateLayout();
    // Keeps the content point under anchor (viewport coordinates) in place.
    void ZoomTo(double size, QPointF anchor);
    void EnsureVisible(int row, int col);
    void CloseEditor(bool commit);

    // Painting shared by the view and RenderAll; origin is where content
    // point (0,0) lands, area the part of the content to paint.
    // A number is painted only in a cell that lies whole below and right of
    // shown.topLeft(), so that no piece of one runs up to the names.
    void PaintCells(QPainter &painter, QPoint origin, QRect area, QRect shown, double cellSize, bool focus) const;
    // The names of the rows (Qt::Vertical) or the columns whose content lies
    // between from and to along the matrix, in a strip depth pixels deep,
    // painted where content coordinate 0 is the painter's 0; focus shows the
    // current cell's names in bold.
    void PaintNames(QPainter &painter, Qt::Orientation orientation, int from, int to, int depth, double cellSize,
                    bool focus) const;
    int NameStep(double cellSize) const;
    static bool NumbersShow(const QFontMetrics &metrics, double cellSize);

    const varnoleth::GroupTable *table_ = nullptr;
    const varnoleth::RateComparison *comparison_ = nullptr;
    std::vector<std::uint32_t> groups_;
    std::vector<int> positionOf_; // a group's position in groups_, or -1
    // True when the names changed (they are then read anew).
    bool ReadNames();
    std::vector<std::string> tableNames_; // as the table held them when read
    std::vector<QString> names_; // as shown, labels included
    std::function<QString(std::uint32_t group)> labelOf_;
    QImage image_;       // one pixel a cell
    QImage scaled_;      // image_ at the current size, for sizes below one pixel
    bool showAsymmetry_ = false;
    double cellSize_ = 16.0;
    int nameWidth_ = 0;  // room for the longest name, in bold
    // The current pair of groups, and where it stands (-1: not shown).
    bool hasCurrent_ = false;
    std::uint32_t currentRowGroup_ = 0;
    std::uint32_t currentColGroup_ = 0;
    int currentRow_ = -1;
    int currentCol_ = -1;
    void PlaceCurrent();
    Header *rowHeader_;
    Header *colHeader_;
    QPointer<QLineEdit> editor_;
    int editorRow_ = -1;
    int editorCol_ = -1;
    bool editorTyped_ = false;
};
