#include "HeatMapView.h"

#include "numbers/NumberText.h"
#include "RateColours.h"
#include "TableText.h"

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
constexpr int MostNameWidth = 220;

QString Arrow() { return QStringLiteral(" \u2192 "); }

// Shows text in a tooltip exactly as it is: names from a file are never markup.
QString PlainTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

// A strip beside the viewport that shows the names of the rows or the columns.
class HeatMapView::Header : public QWidget {
public:
    Header(HeatMapView *view, Qt::Orientation orientation) : QWidget(view), view_(view), orientation_(orientation) {}

protected:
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

private:
    HeatMapView *view_;
    Qt::Orientation orientation_;
};

HeatMapView::HeatMapView(QWidget *parent)
    : QAbstractScrollArea(parent), rowHeader_(new Header(this, Qt::Vertical)), colHeader_(new Header(this, Qt::Horizontal))
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateLayout();
}

HeatMapView::~HeatMapView() = default;

void HeatMapView::SetTable(const GroupTable *table)
{
    table_ = table;
    SetGroups({});
}

void HeatMapView::SetGroups(std::vector<std::uint32_t> groups)
{
    CloseEditor(false);
    groups_ = std::move(groups);
    ReadNames();
    if (currentRow_ >= Count() || currentCol_ >= Count())
        currentRow_ = currentCol_ = -1;
    RebuildImage();
    UpdateLayout();
}

void HeatMapView::ReadNames()
{
    names_.clear();
    names_.reserve(groups_.size());
    for (std::uint32_t g : groups_)
        names_.push_back(FromTable(table_ != nullptr ? table_->GetGroupName(g) : std::string()));
}

void HeatMapView::Refresh()
{
    // The same groups may bear other names now (another file of as many groups).
    ReadNames();
    RebuildImage();
    viewport()->update();
}

void HeatMapView::SetShowAsymmetry(bool show)
{
    if (show == showAsymmetry_)
        return;
    showAsymmetry_ = show;
    Refresh();
}

float HeatMapView::Rate(int row, int col) const
{
    return table_->GetEmpathy(groups_[static_cast<std::size_t>(row)], groups_[static_cast<std::size_t>(col)]);
}

bool HeatMapView::Asymmetric(int row, int col) const { return row != col && Rate(row, col) != Rate(col, row); }

void HeatMapView::RebuildImage()
{
    scaled_ = QImage();
    const int n = Count();
    if (n == 0 || table_ == nullptr) {
        image_ = QImage();
        return;
    }
    if (image_.width() != n)
        image_ = QImage(n, n, QImage::Format_RGB32);
    for (int r = 0; r < n; ++r) {
        const float *rates = table_->Groups[groups_[static_cast<std::size_t>(r)]].Empathy.data();
        auto *line = reinterpret_cast<QRgb *>(image_.scanLine(r));
        for (int c = 0; c < n; ++c)
            line[c] = RateColour(rates[groups_[static_cast<std::size_t>(c)]]);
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

void HeatMapView::UpdateLayout()
{
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(QStringLiteral("MMMM"));
    for (const QString &name : names_)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    nameWidth_ = std::min(widest + 10, MostNameWidth);
    setViewportMargins(nameWidth_, nameWidth_, 0, 0);
    const QRect area = viewport()->geometry();
    rowHeader_->setGeometry(area.left() - nameWidth_, area.top(), nameWidth_, area.height());
    colHeader_->setGeometry(area.left(), area.top() - nameWidth_, area.width(), nameWidth_);

    const int content = static_cast<int>(std::ceil(Count() * cellSize_));
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, content - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    const int step = std::max(1, static_cast<int>(cellSize_));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setSingleStep(step);
    viewport()->update();
    rowHeader_->update();
    colHeader_->update();
}

void HeatMapView::SetCellSize(double size)
{
    ZoomTo(size, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void HeatMapView::ZoomTo(double size, QPointF anchor)
{
    size = std::clamp(size, 1e-3, MaxCellSize);
    if (size == cellSize_)
        return;
    // The content point under the anchor, in cells, stays under it.
    const double cellX = (horizontalScrollBar()->value() + anchor.x()) / cellSize_;
    const double cellY = (verticalScrollBar()->value() + anchor.y()) / cellSize_;
    cellSize_ = size;
    scaled_ = QImage();
    if (editor_)
        CloseEditor(true);
    UpdateLayout();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(cellX * size - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(cellY * size - anchor.y())));
}

void HeatMapView::ZoomIn()
{
    for (double step : ZoomSteps) {
        if (step > cellSize_) {
            SetCellSize(step);
            return;
        }
    }
}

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
    const double size = std::min(room.width(), room.height()) / static_cast<double>(Count());
    SetCellSize(std::min(size, MaxCellSize));
}

bool HeatMapView::CellAt(QPoint viewportPos, int &row, int &col) const
{
    if (Count() == 0 || !viewport()->rect().contains(viewportPos))
        return false;
    col = static_cast<int>(std::floor((viewportPos.x() + horizontalScrollBar()->value()) / cellSize_));
    row = static_cast<int>(std::floor((viewportPos.y() + verticalScrollBar()->value()) / cellSize_));
    return row >= 0 && col >= 0 && row < Count() && col < Count();
}

QRect HeatMapView::CellRect(int row, int col) const
{
    const int left = static_cast<int>(std::floor(col * cellSize_)) - horizontalScrollBar()->value();
    const int top = static_cast<int>(std::floor(row * cellSize_)) - verticalScrollBar()->value();
    const int right = static_cast<int>(std::floor((col + 1) * cellSize_)) - horizontalScrollBar()->value();
    const int bottom = static_cast<int>(std::floor((row + 1) * cellSize_)) - verticalScrollBar()->value();
    return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
}

void HeatMapView::SetCurrentCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= Count() || col >= Count())
        return;
    currentRow_ = row;
    currentCol_ = col;
    EnsureVisible(row, col);
    viewport()->update();
    rowHeader_->update();
    colHeader_->update();
}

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

QString HeatMapView::CellText(int row, int col) const
{
    const QString a = names_[static_cast<std::size_t>(row)];
    const QString b = names_[static_cast<std::size_t>(col)];
    if (row == col)
        return a + Arrow() + a + QStringLiteral(": the group itself");
    return a + Arrow() + b + QStringLiteral(": ") + FromAscii(ValueToText(Rate(row, col))) + QStringLiteral("   ") + b +
           Arrow() + a + QStringLiteral(": ") + FromAscii(ValueToText(Rate(col, row)));
}

QLineEdit *HeatMapView::Editor() const { return editor_.data(); }

void HeatMapView::EditCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= Count() || col >= Count() || row == col)
        return;
    CloseEditor(true);
    SetCurrentCell(row, col);
    auto *editor = new QLineEdit(viewport());
    editor_ = editor;
    editorRow_ = row;
    editorCol_ = col;
    editorTyped_ = false;
    QRect area = CellRect(row, col);
    const QSize least(std::max(72, area.width()), std::max(editor->sizeHint().height(), area.height()));
    area = QRect(area.center() - QPoint(least.width() / 2, least.height() / 2), least);
    editor->setGeometry(area);
    editor->setText(FromAscii(ValueToText(Rate(row, col))));
    editor->selectAll();
    connect(editor, &QLineEdit::textEdited, this, [this] { editorTyped_ = true; });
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
    editor->deleteLater();
    float value = 0.0f;
    if (!commit || !editorTyped_ || editorRow_ >= Count() || editorCol_ >= Count()
        || !TryTextToValue(ToTable(editor->text()), value))
        return;
    emit RateEdited(groups_[static_cast<std::size_t>(editorRow_)], groups_[static_cast<std::size_t>(editorCol_)],
                    value);
}

bool HeatMapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_.data()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                CloseEditor(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            CloseEditor(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

int HeatMapView::NameStep(double cellSize) const
{
    const int line = fontMetrics().height() + 2;
    return std::max(1, static_cast<int>(std::ceil(line / cellSize)));
}

void HeatMapView::PaintCells(QPainter &painter, QPoint origin, QRect area, double size, bool focus) const
{
    const int n = Count();
    if (n == 0)
        return;
    if (size < 1.0) {
        // Below one pixel a cell, the image is shrunk once with averaging.
        if (scaled_.isNull()) {
            const int side = std::max(1, static_cast<int>(std::ceil(n * size)));
            const_cast<HeatMapView *>(this)->scaled_ =
                image_.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const QRect part = area.intersected(scaled_.rect());
        painter.drawImage(part.topLeft() + origin, scaled_, part);
        return;
    }
    const int col0 = std::max(0, static_cast<int>(std::floor(area.left() / size)));
    const int row0 = std::max(0, static_cast<int>(std::floor(area.top() / size)));
    const int col1 = std::min(n, static_cast<int>(std::floor(area.right() / size)) + 1);
    const int row1 = std::min(n, static_cast<int>(std::floor(area.bottom() / size)) + 1);
    if (col0 >= col1 || row0 >= row1)
        return;
    auto x = [&](int col) { return origin.x() + static_cast<int>(std::floor(col * size)); };
    auto y = [&](int row) { return origin.y() + static_cast<int>(std::floor(row * size)); };
    auto cell = [&](int row, int col) { return QRect(QPoint(x(col), y(row)), QPoint(x(col + 1) - 1, y(row + 1) - 1)); };

    painter.drawImage(QRectF(x(col0), y(row0), x(col1) - x(col0), y(row1) - y(row0)), image_,
                      QRectF(col0, row0, col1 - col0, row1 - row0));

    if (showAsymmetry_ && size >= MarkFrom) {
        // Large enough for a mark inside: the cell keeps its colour.
        for (int r = row0; r < row1; ++r) {
            for (int c = col0; c < col1; ++c) {
                if (!Asymmetric(r, c))
                    continue;
                const QRect box = cell(r, c);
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
        for (int c = col0; c <= col1; ++c)
            painter.drawLine(x(c), y(row0), x(c), y(row1));
        for (int r = row0; r <= row1; ++r)
            painter.drawLine(x(col0), y(r), x(col1), y(r));
    }
    // Numbers only from a size at which most of them fit, so that a few short
    // ones alone ("0") do not clutter a matrix too small for the rest.
    const QFontMetrics metrics = painter.fontMetrics();
    if (size >= metrics.height() + 2 && size >= metrics.horizontalAdvance(QStringLiteral("-0.25")) + 6) {
        for (int r = row0; r < row1; ++r) {
            for (int c = col0; c < col1; ++c) {
                if (r == c)
                    continue;
                const float rate = Rate(r, c);
                const QString text = FromAscii(ValueToText(rate));
                const QRect box = cell(r, c);
                if (metrics.horizontalAdvance(text) > box.width() - 4)
                    continue;
                painter.setPen(TextColourOn(RateColour(rate)));
                painter.drawText(box, Qt::AlignCenter, text);
            }
        }
    }
    if (focus && size >= FrameFrom && currentRow_ >= row0 && currentRow_ < row1 && currentCol_ >= col0
        && currentCol_ < col1) {
        const QRect box = cell(currentRow_, currentCol_);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        if (box.width() >= 8) {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(box.adjusted(3, 3, -3, -3));
        }
    }
}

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
        painter.setFont(focus && k == current ? bold : plain);
        const QString name =
            painter.fontMetrics().elidedText(names_[static_cast<std::size_t>(k)], Qt::ElideRight, depth - 8);
        painter.drawText(QRect(2, middle - line / 2, depth - 6, line), alignment, name);
    }
    painter.restore();
}

void HeatMapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    PaintCells(painter, -scroll, event->rect().translated(scroll), cellSize_, true);
}

void HeatMapView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateLayout();
}

void HeatMapView::scrollContentsBy(int dx, int dy)
{
    if (editor_)
        editor_->move(editor_->pos() + QPoint(dx, dy));
    viewport()->scroll(dx, dy);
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
        if (CellAt(help->pos(), row, col))
            QToolTip::showText(help->globalPos(), PlainTip(CellText(row, col)), viewport(), CellRect(row, col));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HeatMapView::mousePressEvent(QMouseEvent *event)
{
    int row = 0, col = 0;
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), row, col)) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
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
    int row = std::max(currentRow_, 0), col = std::max(currentCol_, 0);
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditCell(row, col);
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

QImage HeatMapView::RenderAll(int maxSide) const
{
    const int n = Count();
    int size = std::max(1, static_cast<int>(std::floor(cellSize_)));
    while (size > 1 && nameWidth_ + n * size > maxSide)
        --size;
    const int side = nameWidth_ + n * size;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(font());
    painter.fillRect(QRect(nameWidth_, nameWidth_, n * size, n * size), palette().base());
    PaintCells(painter, QPoint(nameWidth_, nameWidth_), QRect(0, 0, n * size, n * size), size, false);
    painter.save();
    painter.translate(0, nameWidth_);
    PaintNames(painter, Qt::Vertical, 0, n * size, nameWidth_, size, false);
    painter.restore();
    painter.translate(nameWidth_, 0);
    PaintNames(painter, Qt::Horizontal, 0, n * size, nameWidth_, size, false);
    return image;
}
