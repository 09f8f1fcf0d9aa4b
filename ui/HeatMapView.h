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
// zooms at the mouse. A click makes a cell current; a double click edits it.

#include "table/GroupTable.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <vector>

class QLineEdit;

class HeatMapView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HeatMapView(QWidget *parent = nullptr);
    ~HeatMapView() override;

    // The table shown (only read), and the groups of the rows and columns in
    // their order (the same for both).
    void SetTable(const varnoleth::GroupTable *table);
    void SetGroups(std::vector<std::uint32_t> groups);
    const std::vector<std::uint32_t> &Groups() const { return groups_; }
    // The table's values or names changed: draws them anew.
    void Refresh();

    // Marks the cells whose two rates differ (A->B != B->A).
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
    int CurrentRow() const { return currentRow_; }
    int CurrentColumn() const { return currentCol_; }
    void SetCurrentCell(int row, int col);

    // The open rate editor, or nullptr.
    QLineEdit *Editor() const;
    // Opens the editor on a cell (not on a group's cell towards itself).
    void EditCell(int row, int col);

    // The whole matrix with its headers, at the current cell size rounded to a
    // whole number of pixels (at least one), smaller where the image would
    // exceed maxSide pixels a side.
    QImage RenderAll(int maxSide = 16384) const;

signals:
    // A cell became current by a click or a key: the two groups' indexes.
    void CellActivated(std::uint32_t row, std::uint32_t col);
    // The user typed a rate into a cell and ended the edit.
    void RateEdited(std::uint32_t row, std::uint32_t col, float value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Header;
    friend class Header;

    int Count() const { return static_cast<int>(groups_.size()); }
    float Rate(int row, int col) const;
    bool Asymmetric(int row, int col) const;
    QString CellText(int row, int col) const;
    void RebuildImage();
    void UpdateLayout();
    // Keeps the content point under anchor (viewport coordinates) in place.
    void ZoomTo(double size, QPointF anchor);
    void EnsureVisible(int row, int col);
    void CloseEditor(bool commit);

    // Painting shared by the view and RenderAll; origin is where content
    // point (0,0) lands, area the part of the content to paint.
    void PaintCells(QPainter &painter, QPoint origin, QRect area, double cellSize, bool focus) const;
    // The names of the rows (Qt::Vertical) or the columns whose content lies
    // between from and to along the matrix, in a strip depth pixels deep,
    // painted where content coordinate 0 is the painter's 0; focus shows the
    // current cell's names in bold.
    void PaintNames(QPainter &painter, Qt::Orientation orientation, int from, int to, int depth, double cellSize,
                    bool focus) const;
    int NameStep(double cellSize) const;

    const varnoleth::GroupTable *table_ = nullptr;
    std::vector<std::uint32_t> groups_;
    void ReadNames();
    std::vector<QString> names_;
    QImage image_;       // one pixel a cell
    QImage scaled_;      // image_ at the current size, for sizes below one pixel
    bool showAsymmetry_ = false;
    double cellSize_ = 16.0;
    int nameWidth_ = 0;  // room for the longest name
    int currentRow_ = -1;
    int currentCol_ = -1;
    Header *rowHeader_;
    Header *colHeader_;
    QPointer<QLineEdit> editor_;
    int editorRow_ = -1;
    int editorCol_ = -1;
    bool editorTyped_ = false;
};
