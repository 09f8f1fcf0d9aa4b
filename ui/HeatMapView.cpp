/*
 * Draws a square matrix of rates between groups as a zoomable heat map, with group names in strips
 * along the left and top. SetGroups fixes the order of rows and columns; from it, positionOf_ maps
 * group ids back to indices. image_ holds one pixel per cell, coloured by rate or by a comparison,
 * and painting stretches it or, below one pixel a cell, uses the averaged scaled_ cache built from
 * it. The current cell is remembered by its group ids, so it survives a reorder. A double click or
 * F2 opens a line editor whose committed text is emitted as RateEdited with the pair's group ids.
 */
#include "HeatMapView.h"

#include "CompareCells.h"
#include "numbers/NumberText.h"
#include "PlainTextTip.h"
#include "RateColours.h"
#include "TableText.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

using namespace varnoleth;

namespace {

// The whole sizes zooming steps through.
constexpr std::array<double, 19> ZoomSteps = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64};
// From these sizes up a cell has grid lines, a mark for asymmetry inside it,
// and a frame when current.
constexpr double GridFrom = 8.0;
constexpr double MarkFrom = 6.0;
constexpr double FrameFrom = 3.0;
// Upper bound in pixels for each name strip; PaintNames elides longer names to fit.
constexpr int MostNameWidth = 220;
// The room between a name and the matrix, and on the far side of a name.
constexpr int NameGap = 4;
constexpr int NameMargin = 2;

QString Arrow() { return QStringLiteral(" \u2192 "); }

} // namespace

// A strip beside the viewport that shows the names of the rows or the columns.
class HeatMapView::Header : public QWidget {
public:
    // Parented to the view but placed by UpdateLayout in the viewport margins set there, outside
    // the viewport itself.
    Header(HeatMapView *view, Qt::Orientation orientation) : QWidget(view), view_(view), orientation_(orientation) {}

protected:
    // The painter is shifted by the scroll value, so names are drawn in content coordinates, the
    // same ones the cells use, and stay level with their rows or columns while scrolling.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (orientation_ == Qt::Vertical) {
            const int top = view_->verticalScrollBar()->value();
            painter.translate(0, -top);
            view_->PaintNames(painter, orientation_, top, top + height(), width(), view_->cellSize_, true);
        } else {
            const int left = view_->horizontalScrollBar()->value();
            painter.translate(-left, 0);
            view_->PaintNames(painter, orientation_, left, left + width(), height(), view_->cellSize_, true);
        }
    }

    // A menu for the group whose name is under the mouse: where names are
    // spread over several rows, the one shown there.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        const bool rows = orientation_ == Qt::Vertical;
        const int along = rows ? event->pos().y() + view_->verticalScrollBar()->value()
                               : event->pos().x() + view_->horizontalScrollBar()->value();
        const int step = view_->NameStep(view_->cellSize_);
        // Rounds down to a multiple of step, the first index of the run whose shared name is drawn
        // there. Example: cellSize_ 2, step 9, along 50 gives floor(25) = 25, then 25 / 9 * 9 =
        // 18.
        const int k = static_cast<int>(std::floor(along / view_->cellSize_)) / step * step;
        if (k < 0 || k >= view_->Count())
            return;
        // -1 marks the coordinate not chosen: a row strip asks for a row only, a column strip for
        // a column only.
        emit view_->MenuAsked(rows ? k : -1, rows ? -1 : k, event->globalPos());
    }

private:
    HeatMapView *view_;
    Qt::Orientation orientation_;
};

HeatMapView::HeatMapView(QWidget *parent)
    : QAbstractScrollArea(parent), rowHeader_(new Header(this, Qt::Vertical)), colHeader_(new Header(this, Qt::Horizontal))
{
    // Strong focus lets arrow keys, F2 and Enter reach keyPressEvent after a click or a tab.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every exposed rect itself before drawing cells, so Qt need not clear the
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateLayout();
}

HeatMapView::~HeatMapView() = default;

void HeatMapView::SetTable(const GroupTable *table)
{
    table_ = table;
    // The old order indexes the old table, so nothing stays shown until SetGroups gives an order
    // for this one.
    SetGroups({});
}

void HeatMapView::SetGroups(std::vector<std::uint32_t> groups)
{
    // The editor is dropped without committing, because its row and column are indices into the
    // old order.
    CloseEditor(false);
    groups_ = std::move(groups);
    // Maps each group id to its index in groups_, or -1 when not shown; ids at or beyond
    // GroupCount are skipped. Example: groups {4, 1} in a table of 5 give {-1, 1, -1, -1, 0}.
    positionOf_.assign(table_ != nullptr ? table_->GroupCount : 0, -1);
    for (std::size_t k = 0; k < groups_.size(); ++k) {
        if (groups_[k] < positionOf_.size())
            positionOf_[groups_[k]] = static_cast<int>(k);
    }
    // Emptied so that ReadNames always rebuilds, even if the new order has the same names in the
    // same places.
    tableNames_.clear();
    names_.clear();
    ReadNames();
    PlaceCurrent();
    RebuildImage();
    UpdateLayout();
    // The current pair stays in view wherever the new order put it.
    if (currentRow_ >= 0)
        EnsureVisible(currentRow_, currentCol_);
}

// The current cell is kept as two group ids, so after a reorder it is found again through
// positionOf_. If either group is no longer shown, no cell is current, but hasCurrent_ stays set,
// so a later order showing both brings it back.
void HeatMapView::PlaceCurrent()
{
    currentRow_ = currentCol_ = -1;
    if (!hasCurrent_ || currentRowGroup_ >= positionOf_.size() || currentColGroup_ >= positionOf_.size())
        return;
    const int row = positionOf_[currentRowGroup_];
    const int col = positionOf_[currentColGroup_];
    if (row >= 0 && col >= 0) {
        currentRow_ = row;
        currentCol_ = col;
    }
}

// Returns true only when the raw table names differ from those last read; callers redo the layout
// then, since the strips' width depends on the widest name.
bool HeatMapView::ReadNames()
{
    auto nameOf = [this](std::uint32_t g) -> const std::string & {
        // A group outside the table gets an empty name, returned by reference to this static so
        // that no temporary is referred to.
        static const std::string none;
        return table_ != nullptr && table_->InRange(g) ? table_->Groups[g].Name : none;
    };
    // Only raw names are compared, not the labels appended below; this is why SetLabels empties
    // tableNames_ to force a rebuild.
    bool same = tableNames_.size() == groups_.size();
    for (std::size_t k = 0; same && k < groups_.size(); ++k)
        same = tableNames_[k] == nameOf(groups_[k]);
    if (same)
        return false;
    tableNames_.clear();
    names_.clear();
    tableNames_.reserve(groups_.size());
    names_.reserve(groups_.size());
    for (std::uint32_t g : groups_) {
        tableNames_.push_back(nameOf(g));
        QString shown = FromTable(tableNames_.back());
        if (labelOf_) {
            if (const QString label = labelOf_(g); !label.isEmpty())
                shown += QStringLiteral(" \u2014 ") + label;
        }
        names_.push_back(std::move(shown));
    }
    return true;
}

void HeatMapView::SetLabels(std::function<QString(std::uint32_t group)> labelOf)
{
    labelOf_ = std::move(labelOf);
    tableNames_.clear(); // read anew with the labels
    // ReadNames now finds tableNames_ empty, so the names are rebuilt with the new labels.
    Refresh();
}

void HeatMapView::Refresh()
{
    // The same groups may bear other names now (another file of as many groups).
    if (ReadNames()) {
        UpdateLayout();
        rowHeader_->update();
        colHeader_->update();
    }
    // Rates may have changed even when the names did not, so the image is rebuilt either way.
    RebuildImage();
    viewport()->update();
}

void HeatMapView::RefreshRates(const std::vector<std::pair<std::uint32_t, std::uint32_t>> &rates)
{
    // Beyond this many (a large patch) the whole image is drawn anew, which
    // then costs about as much; so when the image is not what is shown.
    const std::size_t most = std::max<std::size_t>(256, groups_.size());
    // A missing image, one sized for another count, or positions built for a table of another size
    // cannot be patched cell by cell, so everything is redrawn.
    if (table_ == nullptr || image_.isNull() || image_.width() != Count() || positionOf_.size() != table_->GroupCount ||
        rates.size() > most) {
        Refresh();
        return;
    }
    QRegion dirty;
    for (const auto &[group, towards] : rates) {
        // Ids out of range or not in the current order map to -1 and are skipped below.
        const int row = group < positionOf_.size() ? positionOf_[group] : -1;
        const int col = towards < positionOf_.size() ? positionOf_[towards] : -1;
        if (row < 0 || col < 0)
            continue; // not shown
        // The mirror cell too: whether the pair is asymmetric may have changed.
        RecolourCell(row, col, dirty);
        RecolourCell(col, row, dirty);
    }
    // Only the patched cells are repainted; the dirty region is in viewport coordinates.
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

void HeatMapView::SetComparison(const RateComparison *comparison)
{
    // Compared by address only: new contents behind the same pointer are not noticed here, and
    // Refresh is needed for them.
    if (comparison == comparison_)
        return;
    comparison_ = comparison;
    RebuildImage();
    viewport()->update();
}

void HeatMapView::SetShowAsymmetry(bool show)
{
    if (show == showAsymmetry_)
        return;
    showAsymmetry_ = show;
    RebuildImage();
    viewport()->update();
}

// Looks up by group id, the row's group towards the column's; needs table_ set and both indices
// within groups_.
float HeatMapView::Rate(int row, int col) const
{
    return table_->GetEmpathy(groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)]);
}

// The diagonal never counts, and the two directions are compared exactly as floats.
bool HeatMapView::Asymmetric(int row, int col) const { return row != col && Rate(row, col) != Rate(col, row); }

// The one-cell form of RebuildImage's colouring, with its cases in the same order: comparison
// first, then the diagonal, then asymmetry, then the rate. A patched cell therefore matches a full
// rebuild.
QRgb HeatMapView::CellColour(int row, int col) const
{
    if (comparison_ != nullptr)
        return ComparedColour(*comparison_, groups_[static_cast<std::size_t>(row)],
                              groups_[static_cast<std::size_t>(col)]);
    if (row == col)
        return SelfColour;
    if (showAsymmetry_ && Asymmetric(row, col))
        return AsymmetryColour;
    return RateColour(Rate(row, col));
}

void HeatMapView::RebuildImage()
{
    // scaled_ is derived from image_, so it is dropped here and built again on the next paint
    // below one pixel a cell.
    scaled_ = QImage();
    const int n = Count();
    if (n == 0 || table_ == nullptr) {
        image_ = QImage();
        return;
    }
    // The pixel buffer is reused while the count is unchanged and only reallocated when it
    // differs.
    if (image_.width() != n)
        image_ = QImage(n, n, QImage::Format_RGB32);
    if (comparison_ != nullptr) {
        for (int r = 0; r < n; ++r)
            ComparedLine(*comparison_, groups_[static_cast<std::size_t>(r)], groups_,
                         reinterpret_cast<QRgb *>(image_.scanLine(r)));
        return;
    }
    for (int r = 0; r < n; ++r) {
        // Reads the row group's rate vector directly, indexed by column group ids, instead of
        // calling Rate for each cell.
        const float *rates = table_->Groups[groups_[static_cast<std::size_t>(r)]].Empathy.data();
        auto *line = reinterpret_cast<QRgb *>(image_.scanLine(r));
        for (int c = 0; c < n; ++c)
            line[c] = RateColour(rates[groups_[static_cast<std::size_t>(c)]]);
        // The diagonal is overwritten after the row, which filled it with the group's rate towards
        // itself.
        line[r] = SelfColour;
    }
    if (showAsymmetry_) {
        // Each pair once; both of its cells are marked.
        for (int r = 0; r < n; ++r) {
            auto *line = reinterpret_cast<QRgb *>(image_.scanLine(r));
            for (int c = r + 1; c < n; ++c) {
                if (Asymmetric(r, c)) {
                    line[c] = AsymmetryColour;
                    reinterpret_cast<QRgb *>(image_.scanLine(c))[r] = AsymmetryColour;
                }
            }
        }
    }
}

void HeatMapView::RecolourCell(int row, int col, QRegion &dirty)
{
    reinterpret_cast<QRgb *>(image_.scanLine(row))[col] = CellColour(row, col);
    // Below one pixel a cell, only the shrunk pixels covering this cell are recomputed.
    // ViewportRectOf gives them in viewport coordinates, so the scroll offset is added back to
    // reach scaled_'s own coordinates.
    if (!scaled_.isNull()) {
        const QRect pixels = ViewportRectOf(row, col).translated(horizontalScrollBar()->value(),
                                                                 verticalScrollBar()->value());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ScalePixel(x, y);
        }
    }
    // The region grows in viewport coordinates, as viewport()->update expects.
    dirty += ViewportRectOf(row, col);
}

namespace {

// The shrunk image's pixel x covers [x*n, (x+1)*n) and cell j covers
// [j*s, (j+1)*s), both in units of 1/(n*s) of the matrix side: whole numbers,
// so that a pixel's mean is exact and the same however it is summed.
struct Cover {
    // Both bounds are inclusive.
    int first; // first cell
    int last;  // last cell
};

// Example: n = 10 cells, s = 4 pixels. Pixel 1 spans units [10, 20), and each cell spans 4 units,
// so first = 10 / 4 = 2 and last = 19 / 4 = 4: cells 2 to 4.
Cover Covered(int x, int n, int s)
{
    const std::int64_t from = static_cast<std::int64_t>(x) * n;
    const std::int64_t to = static_cast<std::int64_t>(x + 1) * n;
    return {static_cast<int>(from / s), static_cast<int>(std::min<std::int64_t>((to - 1) / s, n - 1))};
}

// Overlap of pixel x and the cell, in units. With n = 10 and s = 4, pixel 1 takes 2 units of cell
// 2, 4 of cell 3 and 4 of cell 4. That sums to 10 = n, so a pixel's weights in both directions sum
// to n * n.
std::int64_t Weight(int x, int cell, int n, int s)
{
    const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(x) * n, static_cast<std::int64_t>(cell) * s);
    const std::int64_t to =
        std::min<std::int64_t>(static_cast<std::int64_t>(x + 1) * n, static_cast<std::int64_t>(cell + 1) * s);
    return std::max<std::int64_t>(0, to - from);
}

} // namespace

// For a comparison, colours are categories and averaging them would invent new ones. The pixel
// instead takes the colour that Telling weighs highest among the cells it covers, starting from
// SameColour. A tie keeps the first found, row by row.
QRgb HeatMapView::MostTelling(int x, int y) const
{
    const int n = Count();
    const int s = scaled_.width();
    const Cover across = Covered(x, n, s);
    const Cover down = Covered(y, n, s);
    QRgb most = SameColour;
    int weight = Telling(most);
    for (int r = down.first; r <= down.last; ++r) {
        const auto *line = reinterpret_cast<const QRgb *>(image_.constScanLine(r));
        for (int c = across.first; c <= across.last; ++c) {
            if (const int w = Telling(line[c]); w > weight) {
                weight = w;
                most = line[c];
            }
        }
    }
    return most;
}

// Recomputes one pixel of scaled_ the way BuildScaled does, so that RecolourCell can patch it. The
// integer sums are exact, so the result equals the full build's.
void HeatMapView::ScalePixel(int x, int y)
{
    if (comparison_ != nullptr) {
        reinterpret_cast<QRgb *>(scaled_.scanLine(y))[x] = MostTelling(x, y);
        return;
    }
    const int n = Count();
    const int s = scaled_.width();
    const Cover across = Covered(x, n, s);
    const Cover down = Covered(y, n, s);
    std::uint64_t sum[3] = {0, 0, 0};
    for (int r = down.first; r <= down.last; ++r) {
        const auto wy = static_cast<std::uint64_t>(Weight(y, r, n, s));
        const auto *line = reinterpret_cast<const QRgb *>(image_.constScanLine(r));
        for (int c = across.first; c <= across.last; ++c) {
            const std::uint64_t w = wy * static_cast<std::uint64_t>(Weight(x, c, n, s));
            sum[0] += w * static_cast<std::uint64_t>(qRed(line[c]));
            sum[1] += w * static_cast<std::uint64_t>(qGreen(line[c]));
            sum[2] += w * static_cast<std::uint64_t>(qBlue(line[c]));
        }
    }
    // The weights of one pixel sum to n * n (see Weight), which makes this the divisor for the
    // mean.
    const std::uint64_t area = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
    // Adding half the divisor rounds each channel to the nearest value instead of down.
    reinterpret_cast<QRgb *>(scaled_.scanLine(y))[x] =
        qRgb(static_cast<int>((sum[0] + area / 2) / area), static_cast<int>((sum[1] + area / 2) / area),
             static_cast<int>((sum[2] + area / 2) / area));
}

void HeatMapView::BuildScaled()
{
    const int n = Count();
    // Example: 1000 groups at 0.25 pixels a cell give a shrunk image 250 pixels on a side.
    const int s = std::max(1, static_cast<int>(std::ceil(n * cellSize_)));
    scaled_ = QImage(s, s, QImage::Format_RGB32);
    if (comparison_ != nullptr) {
        // MostTelling for every pixel, each cell weighed once for each pixel
        // row that covers it (most cells of a large matrix are covered by one).
        std::vector<Cover> across(static_cast<std::size_t>(s));
        for (int x = 0; x < s; ++x)
            across[static_cast<std::size_t>(x)] = Covered(x, n, s);
        std::vector<int> weights(static_cast<std::size_t>(n));
        std::vector<int> most(static_cast<std::size_t>(s));
        for (int y = 0; y < s; ++y) {
            auto *out = reinterpret_cast<QRgb *>(scaled_.scanLine(y));
            // Each output row starts from SameColour, as MostTelling does for a single pixel.
            std::fill(out, out + s, SameColour);
            std::fill(most.begin(), most.end(), Telling(SameColour));
            const Cover down = Covered(y, n, s);
            for (int r = down.first; r <= down.last; ++r) {
                const auto *line = reinterpret_cast<const QRgb *>(image_.constScanLine(r));
                // Each cell's weight is computed once per image row and then shared by every pixel
                // that covers it.
                for (int c = 0; c < n; ++c)
                    weights[static_cast<std::size_t>(c)] = Telling(line[c]);
                for (int x = 0; x < s; ++x) {
                    const Cover cover = across[static_cast<std::size_t>(x)];
                    for (int c = cover.first; c <= cover.last; ++c) {
                        // Rows and cells are visited in the same order as in MostTelling, and only
                        // a strictly greater weight replaces, so ties resolve alike.
                        if (weights[static_cast<std::size_t>(c)] > most[static_cast<std::size_t>(x)]) {
                            most[static_cast<std::size_t>(x)] = weights[static_cast<std::size_t>(c)];
                            out[x] = line[c];
                        }
                    }
                }
            }
        }
        return;
    }
    // The weights across, once for all rows: pixel x takes cells
    // across[x].first to .last with weights from offset[x] on.
    std::vector<Cover> across(static_cast<std::size_t>(s));
    std::vector<std::size_t> offset(static_cast<std::size_t>(s));
    std::vector<std::uint64_t> weights;
    for (int x = 0; x < s; ++x) {
        const Cover cover = Covered(x, n, s);
        across[static_cast<std::size_t>(x)] = cover;
        offset[static_cast<std::size_t>(x)] = weights.size();
        for (int c = cover.first; c <= cover.last; ++c)
            weights.push_back(static_cast<std::uint64_t>(Weight(x, c, n, s)));
    }
    // Three channel sums for each pixel of the output row being built.
    std::vector<std::uint64_t> sum(static_cast<std::size_t>(s) * 3);
    const std::uint64_t area = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
    for (int y = 0; y < s; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        const Cover down = Covered(y, n, s);
        for (int r = down.first; r <= down.last; ++r) {
            const auto wy = static_cast<std::uint64_t>(Weight(y, r, n, s));
            const auto *line = reinterpret_cast<const QRgb *>(image_.constScanLine(r));
            for (int x = 0; x < s; ++x) {
                const Cover cover = across[static_cast<std::size_t>(x)];
                const std::uint64_t *w = &weights[offset[static_cast<std::size_t>(x)]];
                // Each image row is summed across with the horizontal weights, then scaled by the
                // row's vertical weight: the same products as ScalePixel's, in integers, so the
                // means match.
                std::uint64_t red = 0, green = 0, blue = 0;
                for (int c = cover.first; c <= cover.last; ++c, ++w) {
                    red += *w * static_cast<std::uint64_t>(qRed(line[c]));
                    green += *w * static_cast<std::uint64_t>(qGreen(line[c]));
                    blue += *w * static_cast<std::uint64_t>(qBlue(line[c]));
                }
                std::uint64_t *p = &sum[3 * static_cast<std::size_t>(x)];
                p[0] += wy * red;
                p[1] += wy * green;
                p[2] += wy * blue;
            }
        }
        auto *out = reinterpret_cast<QRgb *>(scaled_.scanLine(y));
        for (int x = 0; x < s; ++x) {
            const std::uint64_t *p = &sum[3 * static_cast<std::size_t>(x)];
            out[x] = qRgb(static_cast<int>((p[0] + area / 2) / area), static_cast<int>((p[1] + area / 2) / area),
                          static_cast<int>((p[2] + area / 2) / area));
        }
    }
}

// Outside the shrunk mode a cell has its own rectangle. Inside it, this inverts Covered. Example:
// n = 10, s = 4: cell 2 spans units [8, 12), giving pixels 8 / 10 = 0 to 11 / 10 = 1; cell 3 gives
// pixel 1 alone.
QRect HeatMapView::ViewportRectOf(int row, int col) const
{
    if (cellSize_ >= 1.0 || scaled_.isNull())
        return CellRect(row, col);
    const int n = Count();
    const int s = scaled_.width();
    auto pixels = [n, s](int cell) {
        // The pixels whose cover includes the cell.
        const auto first = static_cast<int>(static_cast<std::int64_t>(cell) * s / n);
        const auto last = static_cast<int>(std::min<std::int64_t>((static_cast<std::int64_t>(cell + 1) * s - 1) / n, s - 1));
        return std::pair(first, last);
    };
    const auto [x0, x1] = pixels(col);
    const auto [y0, y1] = pixels(row);
    return QRect(QPoint(x0, y0), QPoint(x1, y1))
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void HeatMapView::UpdateLayout()
{
    // Room for the longest name in bold, as the current row's and column's show.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Never narrower than four wide letters, so an empty or short list of names still leaves a
    // usable strip.
    int widest = metrics.horizontalAdvance(QStringLiteral("MMMM"));
    for (const QString &name : names_)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    // Two pixels of slack on top of the gaps, and never wider than MostNameWidth.
    nameWidth_ = std::min(widest + NameGap + NameMargin + 2, MostNameWidth);
    // Left and top margins make room for the row and column strips placed just below.
    setViewportMargins(nameWidth_, nameWidth_, 0, 0);
    const QRect area = viewport()->geometry();
    rowHeader_->setGeometry(area.left() - nameWidth_, area.top(), nameWidth_, area.height());
    colHeader_->setGeometry(area.left(), area.top() - nameWidth_, area.width(), nameWidth_);

    const int content = static_cast<int>(std::ceil(Count() * cellSize_));
    const QSize view = viewport()->size();
    // A matrix that fits the room the view has without scroll bars needs
    // none, also while they still show from a larger zoom: measured against
    // the view they leave, it would keep them, and they would cut the last
    // row and column.
    const QSize most = maximumViewportSize();
    const bool fits = content <= most.width() && content <= most.height();
    horizontalScrollBar()->setRange(0, fits ? 0 : std::max(0, content - view.width()));
    verticalScrollBar()->setRange(0, fits ? 0 : std::max(0, content - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    // One step of the arrows scrolls a whole cell, and at least one pixel.
    const int step = std::max(1, static_cast<int>(cellSize_));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setSingleStep(step);
    viewport()->update();
    rowHeader_->update();
    colHeader_->update();
}

void HeatMapView::SetCellSize(double size)
{
    // Zooms around the viewport's centre.
    ZoomTo(size, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void HeatMapView::ZoomTo(double size, QPointF anchor)
{
    // Sizes are kept between 0.001 and MaxCellSize; one equal to the current size changes nothing.
    size = std::clamp(size, 1e-3, MaxCellSize);
    if (size == cellSize_)
        return;
    // The content point under the anchor, in cells, stays under it.
    const double cellX = (horizontalScrollBar()->value() + anchor.x()) / cellSize_;
    const double cellY = (verticalScrollBar()->value() + anchor.y()) / cellSize_;
    cellSize_ = size;
    // The shrunk image's side depends on the cell size, so it must be built anew.
    scaled_ = QImage();
    // The editor's rectangle belongs to the old size, so the edit is committed and closed first.
    if (editor_)
        CloseEditor(true);
    // The scroll ranges must grow to the new size before the new values below can be set.
    UpdateLayout();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(cellX * size - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(cellY * size - anchor.y())));
}

// Goes to the first step strictly above the current size. From a fitted size such as 3.7 that is
// 4; at 64 or above nothing happens.
void HeatMapView::ZoomIn()
{
    for (double step : ZoomSteps) {
        if (step > cellSize_) {
            SetCellSize(step);
            return;
        }
    }
}

// Goes to the last step strictly below the current size; at 1 or below nothing happens, so smaller
// sizes come only from Fit or SetCellSize.
void HeatMapView::ZoomOut()
{
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it) {
        if (*it < cellSize_) {
            SetCellSize(*it);
            return;
        }
    }
}

void HeatMapView::Fit()
{
    if (Count() == 0)
        return;
    // The room the viewport has once no scroll bar is needed (the names'
    // margins are already outside it).
    const QSize room = maximumViewportSize();
    const int side = std::min(room.width(), room.height());
    // The largest size at which the whole matrix fits the shorter side.
    double size = std::min(side / static_cast<double>(Count()), MaxCellSize);
    // The matrix must not come out a pixel larger than the room by rounding
    // (55 cells of 611/55 pixels make 611.0000000000001): the scroll bars
    // would take their room from the view and cut the last row.
    while (size > 0 && std::ceil(Count() * size) > side)
        size = std::nextafter(size, 0.0);
    SetCellSize(size);
}

// Maps a viewport point to a cell index through the scroll offset. It returns false outside the
// viewport or past the last cell, and row and col may still have been written then.
bool HeatMapView::CellAt(QPoint viewportPos, int &row, int &col) const
{
    if (Count() == 0 || !viewport()->rect().contains(viewportPos))
        return false;
    col = static_cast<int>(std::floor((viewportPos.x() + horizontalScrollBar()->value()) / cellSize_));
    row = static_cast<int>(std::floor((viewportPos.y() + verticalScrollBar()->value()) / cellSize_));
    return row >= 0 && col >= 0 && row < Count() && col < Count();
}

// Edges come from floored multiples, so neighbouring cells neither overlap nor leave gaps at
// fractional sizes. Example: at 2.5, column 1 spans pixels 2 to 4 and column 2 spans 5 to 7. Below
// one pixel a cell, max keeps at least one pixel.
QRect HeatMapView::CellRect(int row, int col) const
{
    const int left = static_cast<int>(std::floor(col * cellSize_)) - horizontalScrollBar()->value();
    const int top = static_cast<int>(std::floor(row * cellSize_)) - verticalScrollBar()->value();
    const int right = static_cast<int>(std::floor((col + 1) * cellSize_)) - horizontalScrollBar()->value();
    const int bottom = static_cast<int>(std::floor((row + 1) * cellSize_)) - verticalScrollBar()->value();
    return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
}

// Out-of-range indices are ignored. Group ids are stored so that PlaceCurrent can find the cell
// after a reorder. CellActivated is emitted by the callers that react to the user, not here.
void HeatMapView::SetCurrentCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= Count() || col >= Count())
        return;
    hasCurrent_ = true;
    currentRowGroup_ = groups_[static_cast<std::size_t>(row)];
    currentColGroup_ = groups_[static_cast<std::size_t>(col)];
    currentRow_ = row;
    currentCol_ = col;
    EnsureVisible(row, col);
    viewport()->update();
    rowHeader_->update();
    colHeader_->update();
}

// Scrolls only as far as needed to bring the cell's nearer edge into view on each axis.
void HeatMapView::EnsureVisible(int row, int col)
{
    const QRect cell = CellRect(row, col);
    const QRect view = viewport()->rect();
    if (cell.left() < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left());
    else if (cell.right() > view.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.right() - view.right());
    if (cell.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + cell.top());
    else if (cell.bottom() > view.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + cell.bottom() - view.bottom());
}

// The tooltip text: for a pair, both directions with their rates; for a comparison, ComparedTip's
// text.
QString HeatMapView::CellText(int row, int col) const
{
    const QString a = names_[static_cast<std::size_t>(row)];
    const QString b = names_[static_cast<std::size_t>(col)];
    if (comparison_ != nullptr)
        return ComparedTip(*comparison_, groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)],
                           a, b);
    if (row == col)
        return a + Arrow() + a + QStringLiteral(": the group itself");
    return a + Arrow() + b + QStringLiteral(": ") + FromAscii(ValueToText(Rate(row, col))) + QStringLiteral("   ") + b +
           Arrow() + a + QStringLiteral(": ") + FromAscii(ValueToText(Rate(col, row)));
}

QLineEdit *HeatMapView::Editor() const { return editor_.data(); }

void HeatMapView::FinishEdit() { CloseEditor(true); }

void HeatMapView::EditCell(int row, int col)
{
    // The diagonal has no rate to edit.
    if (row < 0 || col < 0 || row >= Count() || col >= Count() || row == col)
        return;
    // An editor still open elsewhere is committed before this one replaces it.
    CloseEditor(true);
    SetCurrentCell(row, col);
    auto *editor = new QLineEdit(viewport());
    editor_ = editor;
    editorRow_ = row;
    editorCol_ = col;
    editorTyped_ = false;
    QRect area = CellRect(row, col);
    // At least 72 pixels wide and as tall as a line edit needs, centred on the cell, so it may
    // spill over a small cell.
    const QSize least(std::max(72, area.width()), std::max(editor->sizeHint().height(), area.height()));
    area = QRect(area.center() - QPoint(least.width() / 2, least.height() / 2), least);
    editor->setGeometry(area);
    // Starts with the current rate, fully selected, so typing replaces it.
    editor->setText(FromAscii(ValueToText(Rate(row, col))));
    editor->selectAll();
    // textEdited fires only on user edits, not on setText, so an editor opened and closed
    // untouched writes nothing back.
    connect(editor, &QLineEdit::textEdited, this, [this] { editorTyped_ = true; });
    // The filter gives Return, Enter and Escape their meaning and commits on focus loss.
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus();
}

void HeatMapView::CloseEditor(bool commit)
{
    QLineEdit *editor = editor_.data();
    if (editor == nullptr)
        return;
    // Detached first: what the commit sets off (a refresh, an error report with
    // its own event loop) finds no editor to close again.
    editor_.clear();
    editor->removeEventFilter(this);
    // Taken before hiding it: a hidden editor hands the keyboard on to the
    // next control (the filter), where Ctrl+Z would undo text, not the table.
    const bool hadFocus = editor->hasFocus();
    if (hadFocus)
        setFocus();
    editor->hide();
    // Deferred, because this may run inside the editor's own event handling through the filter.
    editor->deleteLater();
    float value = 0.0f;
    // Nothing is emitted when discarding, when nothing was typed, when the order has shrunk below
    // the edited indices, or when the text does not parse as a value.
    if (!commit || !editorTyped_ || editorRow_ >= Count() || editorCol_ >= Count()
        || !TryTextToValue(ToTable(editor->text()), value))
        return;
    // Group ids, not indices, so that receivers need not know the current order.
    emit RateEdited(groups_[static_cast<std::size_t>(editorRow_)], groups_[static_cast<std::size_t>(editorCol_)],
                    value);
}

bool HeatMapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_.data()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Return and Enter commit while Escape discards; the key is consumed either way,
                // so the editor does not handle it as well.
                CloseEditor(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            CloseEditor(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// How many cells one line of a name spans, at least one. Example: a font 14 pixels high gives a
// 16-pixel line, so 4 cells at size 4 and 1 at size 20.
int HeatMapView::NameStep(double cellSize) const
{
    const int line = fontMetrics().height() + 2;
    return std::max(1, static_cast<int>(std::ceil(line / cellSize)));
}

// Both the height of a line and the width of a typical value with some padding must fit.
bool HeatMapView::NumbersShow(const QFontMetrics &metrics, double size)
{
    // Only from a size at which most of them fit, so that a few short ones
    // alone ("0") do not clutter a matrix too small for the rest.
    return size >= metrics.height() + 2 && size >= metrics.horizontalAdvance(QStringLiteral("-0.25")) + 6;
}

// origin is where content point (0, 0) lands on the painter, area is the part to paint in content
// coordinates, and shown is the visible matrix in painter coordinates. size is separate from
// cellSize_ so that PaintPicture can paint at a size of its own.
void HeatMapView::PaintCells(QPainter &painter, QPoint origin, QRect area, QRect shown, double size, bool focus) const
{
    const int n = Count();
    if (n == 0)
        return;
    if (size < 1.0) {
        // Below one pixel a cell, the image is shrunk once with averaging.
        if (scaled_.isNull())
            const_cast<HeatMapView *>(this)->BuildScaled();
        // The part to paint is clipped to the shrunk image, which is drawn one pixel per pixel.
        const QRect part = area.intersected(scaled_.rect());
        painter.drawImage(part.topLeft() + origin, scaled_, part);
        return;
    }
    // The visible cells form the half-open ranges [col0, col1) and [row0, row1). Example: size 10,
    // area left 35 and right 84 give columns 3 to 8.
    const int col0 = std::max(0, static_cast<int>(std::floor(area.left() / size)));
    const int row0 = std::max(0, static_cast<int>(std::floor(area.top() / size)));
    const int col1 = std::min(n, static_cast<int>(std::floor(area.right() / size)) + 1);
    const int row1 = std::min(n, static_cast<int>(std::floor(area.bottom() / size)) + 1);
    if (col0 >= col1 || row0 >= row1)
        return;
    auto x = [&](int col) { return origin.x() + static_cast<int>(std::floor(col * size)); };
    auto y = [&](int row) { return origin.y() + static_cast<int>(std::floor(row * size)); };
    auto cell = [&](int row, int col) { return QRect(QPoint(x(col), y(row)), QPoint(x(col + 1) - 1, y(row + 1) - 1)); };

    // Only the visible block of image_ is drawn, each pixel stretched over its cell; the edges
    // match CellRect because both floor the same multiples.
    painter.drawImage(QRectF(x(col0), y(row0), x(col1) - x(col0), y(row1) - y(row0)), image_,
                      QRectF(col0, row0, col1 - col0, row1 - row0));

    if (comparison_ != nullptr && size >= MarkFrom) {
        // A pair the other file lacks is hatched too: grey alone could be
        // taken for a shade of the scale.
        for (int r = row0; r < row1; ++r) {
            for (int c = col0; c < col1; ++c) {
                // The lines run at 4-pixel spacing, starting a box height to the left so they
                // cover the whole box; the clip keeps them inside it.
                if (CellColour(r, c) != OnlyHereColour)
                    continue;
                const QRect box = cell(r, c);
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                painter.setPen(QPen(QColor(SameColour), 1));
                for (int d = -box.height(); d < box.width(); d += 4)
                    painter.drawLine(box.left() + d, box.bottom() + 1, box.left() + d + box.height() + 1, box.top());
                painter.restore();
            }
        }
    }
    if (showAsymmetry_ && comparison_ == nullptr && size >= MarkFrom) {
        // Large enough for a mark inside: the cell keeps its colour.
        for (int r = row0; r < row1; ++r) {
            for (int c = col0; c < col1; ++c) {
                if (!Asymmetric(r, c))
                    continue;
                const QRect box = cell(r, c);
                // The image holds AsymmetryColour for this cell; the rate's colour is painted
                // back, and only a triangle in the top-right corner, a third of the width and at
                // least 3 pixels, marks it.
                painter.fillRect(box, QColor(RateColour(Rate(r, c))));
                const int corner = std::max(3, box.width() / 3);
                QPainterPath mark;
                mark.moveTo(box.right() + 1 - corner, box.top());
                mark.lineTo(box.right() + 1, box.top());
                mark.lineTo(box.right() + 1, box.top() + corner);
                mark.closeSubpath();
                painter.fillPath(mark, QColor(AsymmetryColour));
            }
        }
    }
    if (size >= GridFrom) {
        painter.setPen(QColor(200, 200, 200));
        // The bounds are inclusive here so that the closing edge of the last visible column and
        // row is drawn too.
        for (int c = col0; c <= col1; ++c)
            painter.drawLine(x(c), y(row0), x(c), y(row1));
        for (int r = row0; r <= row1; ++r)
            painter.drawLine(x(col0), y(r), x(col1), y(r));
    }
    const QFontMetrics metrics = painter.fontMetrics();
    if (NumbersShow(metrics, size)) {
        for (int r = row0; r < row1; ++r) {
            for (int c = col0; c < col1; ++c) {
                if (r == c)
                    continue;
                const QRect box = cell(r, c);
                // A cell cut by the names' edge shows no piece of its number
                // beside them.
                if (box.top() < shown.top() || box.left() < shown.left())
                    continue;
                // Compared, only the changed pairs have a number: their difference.
                const QString text = comparison_ != nullptr
                                         ? DifferenceText(*comparison_, groups_[static_cast<std::size_t>(r)],
                                                          groups_[static_cast<std::size_t>(c)])
                                         : FromAscii(ValueToText(Rate(r, c)));
                // Numbers too wide for the cell less a 4-pixel margin are left out instead of
                // clipped.
                if (text.isEmpty() || metrics.horizontalAdvance(text) > box.width() - 4)
                    continue;
                // The text colour is chosen against the cell's fill: the rate's colour when not
                // compared, since asymmetric cells were repainted in it above.
                painter.setPen(TextColourOn(comparison_ != nullptr ? CellColour(r, c) : RateColour(Rate(r, c))));
                painter.drawText(box, Qt::AlignCenter, text);
            }
        }
    }
    // Only on screen (focus is false for pictures) and only when the cell is large enough to hold
    // a frame.
    if (focus && size >= FrameFrom && currentRow_ >= row0 && currentRow_ < row1 && currentCol_ >= col0
        && currentCol_ < col1) {
        const QRect box = cell(currentRow_, currentCol_);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        // An inner white line on cells of 8 pixels or more keeps the frame visible on dark fills
        // as well as light ones.
        if (box.width() >= 8) {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(box.adjusted(3, 3, -3, -3));
        }
    }
}

// from and to are the range along the axis in content pixels, and depth is the strip's width
// across it.
void HeatMapView::PaintNames(QPainter &painter, Qt::Orientation orientation, int from, int to, int depth, double size,
                             bool focus) const
{
    const int n = Count();
    if (n == 0)
        return;
    const bool rows = orientation == Qt::Vertical;
    painter.save();
    if (!rows) {
        // Column names are row names turned a quarter left: they read upwards,
        // starting at the matrix.
        painter.translate(0, depth);
        painter.rotate(-90);
    }
    const int current = rows ? currentRow_ : currentCol_;
    const int step = NameStep(size);
    const int line = painter.fontMetrics().height();
    // Snapped down to a multiple of step, so the same indices carry names wherever the scroll
    // stops; see Header::contextMenuEvent, which rounds the same way.
    const int first = std::max(0, static_cast<int>(std::floor(from / size)) / step * step);
    const int last = std::min(n - 1, static_cast<int>(std::floor(to / size)));
    const QFont plain = painter.font();
    QFont bold = plain;
    bold.setBold(true);
    painter.setPen(palette().color(QPalette::WindowText));
    const Qt::Alignment alignment = (rows ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int k = first; k <= last; k += step) {
        // A name stands beside its row or column; where they are narrower than
        // a line of text it starts at its own and runs over the next ones,
        // which show no name.
        const int middle = size >= line ? static_cast<int>((k + 0.5) * size) : static_cast<int>(k * size) + line / 2;
        // The current row's or column's name is bold, which UpdateLayout allows for in the strips'
        // width.
        painter.setFont(focus && k == current ? bold : plain);
        const int room = depth - NameGap - NameMargin;
        // Cut with an ellipsis to fit the room the strip leaves once both gaps are taken off.
        const QString name = painter.fontMetrics().elidedText(names_[static_cast<std::size_t>(k)], Qt::ElideRight, room);
        // Rows: the name ends NameGap left of the matrix; columns (turned):
        // it starts NameGap above it.
        const int start = rows ? NameMargin : NameGap;
        painter.drawText(QRect(start, middle - line / 2, room, line), alignment, name);
    }
    painter.restore();
}

void HeatMapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The exposed rect is shifted into content coordinates, while origin shifts drawing back by
    // the scroll.
    PaintCells(painter, -scroll, event->rect().translated(scroll), viewport()->rect(), cellSize_, true);
}

void HeatMapView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges and the strips' geometry depend on the viewport's size.
    UpdateLayout();
}

void HeatMapView::scrollContentsBy(int dx, int dy)
{
    if (editor_)
        editor_->move(editor_->pos() + QPoint(dx, dy));
    viewport()->scroll(dx, dy);
    // The cells along the names' edges show their numbers only once whole:
    // the ones that were cut there, and the ones cut there now, are painted
    // anew rather than moved.
    if (NumbersShow(fontMetrics(), cellSize_)) {
        // The strip is a cell deep plus the distance moved, so it reaches both the cell now cut at
        // the edge and the one that was cut there and has moved inward.
        const int cell = static_cast<int>(std::ceil(cellSize_)) + 1;
        if (dy != 0)
            viewport()->update(QRect(0, 0, viewport()->width(), cell + std::max(dy, 0)));
        if (dx != 0)
            viewport()->update(QRect(0, 0, cell + std::max(dx, 0), viewport()->height()));
    }
    // The strips paint from the scroll values, so each is redrawn when its own axis moves.
    if (dy != 0)
        rowHeader_->update();
    if (dx != 0)
        colHeader_->update();
}

bool HeatMapView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int row = 0, col = 0;
        // The tip is tied to the cell's rectangle, so it hides once the mouse leaves that cell;
        // the event is consumed either way.
        if (CellAt(help->pos(), row, col))
            QToolTip::showText(help->globalPos(), PlainTextTip(CellText(row, col)), viewport(), CellRect(row, col));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HeatMapView::mousePressEvent(QMouseEvent *event)
{
    int row = 0, col = 0;
    // Other buttons, and clicks off the matrix, go to the base class.
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), row, col)) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Taking focus from an open editor ends its edit through the focus-out filter.
    setFocus();
    SetCurrentCell(row, col);
    emit CellActivated(groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)]);
}

void HeatMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    int row = 0, col = 0;
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), row, col))
        EditCell(row, col);
}

// Ctrl with the wheel steps through ZoomSteps like ZoomIn and ZoomOut, but anchored at the
// pointer, so the cell under it stays there. Without a further step, target equals cellSize_ and
// ZoomTo does nothing.
void HeatMapView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    double target = cellSize_;
    if (delta > 0) {
        for (double step : ZoomSteps) {
            if (step > cellSize_) {
                target = step;
                break;
            }
        }
    } else {
        for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it) {
            if (*it < cellSize_) {
                target = *it;
                break;
            }
        }
    }
    ZoomTo(target, event->position());
    event->accept();
}

void HeatMapView::keyPressEvent(QKeyEvent *event)
{
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
#ifndef Q_OS_WIN
    // The other key for a context menu, which Windows turns into one itself.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // A keyboard menu event, which contextMenuEvent places beside the current cell.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()));
        contextMenuEvent(&menu);
        return;
    }
#endif
    // With no current cell, the first arrow press moves by zero and so makes the cell at the kept
    // row or column (0 when none) current.
    int row = std::max(currentRow_, 0), col = std::max(currentCol_, 0);
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only the current pair: with none in view there is nothing to edit.
        if (currentRow_ >= 0 && currentCol_ >= 0)
            EditCell(currentRow_, currentCol_);
        return;
    case Qt::Key_Up:
        row = std::max(row - (currentRow_ < 0 ? 0 : 1), 0);
        break;
    case Qt::Key_Down:
        row = std::min(row + (currentRow_ < 0 ? 0 : 1), Count() - 1);
        break;
    case Qt::Key_Left:
        col = std::max(col - (currentCol_ < 0 ? 0 : 1), 0);
        break;
    case Qt::Key_Right:
        col = std::min(col + (currentCol_ < 0 ? 0 : 1), Count() - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SetCurrentCell(row, col);
    emit CellActivated(groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)]);
}

void HeatMapView::contextMenuEvent(QContextMenuEvent *event)
{
    // A keyboard request uses the current cell; a mouse request overwrites these with the cell
    // under the pointer.
    int row = currentRow_, col = currentCol_;
    QPoint global;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key: for the current cell, shown beside it.
        if (row < 0 || col < 0)
            return;
        EnsureVisible(row, col);
        global = viewport()->mapToGlobal(CellRect(row, col).center());
    } else {
        // A click with the other button makes the cell current first, as in a spreadsheet.
        // (It comes from the viewport, in its coordinates.)
        if (!CellAt(event->pos(), row, col))
            return;
        global = event->globalPos();
        SetCurrentCell(row, col);
        emit CellActivated(groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)]);
    }
    emit MenuAsked(row, col, global);
}

// One name strip plus whole-pixel cells, the same in both directions, since names sit on the left
// and on top.
int HeatMapView::PictureSide(int cellSize) const { return nameWidth_ + Count() * std::max(1, cellSize); }

// Paints the horizontal band [top, top + height) of the whole picture, so that a large picture can
// be rendered strip by strip.
void HeatMapView::PaintPicture(QPainter &painter, int cellSize, int top, int height) const
{
    // Cells are at least one pixel, as in PictureSide.
    cellSize = std::max(1, cellSize);
    const int side = PictureSide(cellSize);
    const int matrix = Count() * cellSize;
    painter.save();
    // Moves the band's top to the painter's y = 0, so all drawing below uses picture coordinates.
    painter.translate(0, -top);
    const QRect band(0, top, side, height);
    painter.setClipRect(band);
    painter.setFont(font());
    painter.fillRect(band, palette().window());
    const QRect cells(nameWidth_, nameWidth_, matrix, matrix);
    if (const QRect part = band.intersected(cells); !part.isEmpty()) {
        painter.fillRect(part, palette().base());
        // focus is false here, so the picture shows no current frame and no bold name.
        PaintCells(painter, cells.topLeft(), part.translated(-cells.topLeft()), cells, cellSize, false);
    }
    // Row names are drawn only when the band reaches below the column-name strip, from the part of
    // the matrix the band covers.
    if (top + height > nameWidth_) {
        painter.save();
        painter.translate(0, nameWidth_);
        PaintNames(painter, Qt::Vertical, std::max(0, top - nameWidth_), top + height - nameWidth_, nameWidth_, cellSize,
                   false);
        painter.restore();
    }
    // Column names are drawn only when the band includes the top strip, along the whole matrix
    // width.
    if (top < nameWidth_) {
        painter.save();
        painter.translate(nameWidth_, 0);
        PaintNames(painter, Qt::Horizontal, 0, matrix, nameWidth_, cellSize, false);
        painter.restore();
    }
    painter.restore();
}
