#include "StringGrid.h"

#include "FittedNumber.h"
#include "PlainTextTip.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>

#include <cmath>
#include <utility>

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void StringGridModel::Setup(const QStringList &headerRow, int fixedCols, bool editable)
{
    beginResetModel();
    header_ = headerRow;
    cols_ = static_cast<int>(headerRow.size());
    rows_ = 0;
    fixedCols_ = fixedCols;
    editable_ = editable;
    cells_.clear();
    endResetModel();
}

void StringGridModel::SetDataRows(int rows)
{
    if (rows == rows_)
        return;
    if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        cells_.resize(Index(0, rows));
        endRemoveRows();
    } else {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        cells_.resize(Index(0, rows));
        endInsertRows();
    }
}

void StringGridModel::RemoveDataRow(int dataRow)
{
    if (dataRow < 0 || dataRow >= rows_)
        return;
    beginRemoveRows(QModelIndex(), dataRow, dataRow);
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(0, dataRow));
    cells_.erase(first, first + cols_);
    --rows_;
    endRemoveRows();
}

void StringGridModel::SetText(int col, int dataRow, const QString &text)
{
    cells_[Index(col, dataRow)] = text;
    if (batchDepth_ > 0) {
        batchFirst_ = batchLast_ < batchFirst_ ? dataRow : std::min(batchFirst_, dataRow);
        batchLast_ = std::max(batchLast_, dataRow);
        return;
    }
    const QModelIndex at = index(dataRow, col);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::BeginBatch()
{
    if (batchDepth_++ == 0) {
        batchFirst_ = 0;
        batchLast_ = -1;
    }
}

void StringGridModel::EndBatch()
{
    if (--batchDepth_ == 0 && batchLast_ >= batchFirst_ && batchLast_ < rows_)
        emit dataChanged(index(batchFirst_, 0), index(batchLast_, cols_ - 1), {Qt::DisplayRole, Qt::EditRole});
}

int StringGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int StringGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : cols_; }

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.column(), index.row());
    if (role == Qt::ToolTipRole) {
        // The tip shows a text too long for its column, as plain text.
        if (tipOf) {
            if (const QString tip = tipOf(index.column(), index.row()); !tip.isEmpty())
                return PlainTextTip(tip);
        }
        const QString &text = Text(index.column(), index.row());
        if (text.isEmpty())
            return {};
        return PlainTextTip(text);
    }
    if (index.column() < fixedCols_) {
        // Fixed cells look like the header: button colours, never greyed out.
        if (role == Qt::BackgroundRole)
            return QApplication::palette().button();
        if (role == Qt::ForegroundRole)
            return QApplication::palette().buttonText();
    }
    return {};
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    SetText(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() < fixedCols_)
        return Qt::NoItemFlags; // fixed: can be neither selected nor edited
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < header_.size())
        return header_[section];
    return {};
}

QWidget *StringGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    emit EditorCreated(editor, index);
    return editor;
}

QString StringGridDelegate::ShownText(const QString &text, const QFontMetrics &metrics, int width,
                                      const QWidget *widget)
{
    // The room the style leaves the text inside the cell.
    const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return FittedNumber(text, metrics, width - 2 * margin);
}

void StringGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = ShownText(option->text, option->fontMetrics, option->rect.width(), option->widget);
}

QString StringGrid::ShownText(int col, int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // As the view paints it: the cell less its grid line.
    const int width = columnWidth(col) - (showGrid() ? 1 : 0);
    return StringGridDelegate::ShownText(Cell(col, row), option.fontMetrics, width, this);
}

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), model_(new StringGridModel(this))
{
    setModel(model_);
    auto *delegate = new StringGridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &StringGridDelegate::EditorCreated, this, [this](QWidget *editor, const QModelIndex &index) {
        editor_ = editor;
        edited_ = false;
        committed_ = false;
        // Only the user's changes count: textEdited is not raised when the
        // editor is filled with the cell's text.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            connect(line, &QLineEdit::textEdited, this, [this, editor] {
                if (editor == editor_.data())
                    edited_ = true;
            });
        emit EditingStarted(index.column(), index.row() + 1);
    });
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false); // Tab goes on to the next control
    secondClickEdit_.setSingleShot(true);
    connect(&secondClickEdit_, &QTimer::timeout, this, [this] {
        if (!IsEditing() && currentIndex().isValid() && hasFocus())
            edit(currentIndex());
    });
}

void StringGrid::Setup(const QStringList &headerRow, int fixedCols, bool editable)
{
    model_->Setup(headerRow, fixedCols, editable);
    // The second click on the selected cell is handled here: Qt's own delayed
    // edit drops the keys typed while it waits (they go to a keyboard search).
    setEditTriggers(editable ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

void StringGrid::SetRowCount(int rows)
{
    // A rebuild moves Qt's current cell, but the program's selection only
    // follows the user: no SelectCell while rows come and go.
    rebuilding_ = true;
    model_->SetDataRows(std::max(rows, 1) - 1);
    rebuilding_ = false;
}

void StringGrid::RemoveRow(int row)
{
    if (row <= 0 || row >= RowCount())
        return;
    rebuilding_ = true; // as SetRowCount: no SelectCell while rows go
    model_->RemoveDataRow(row - 1);
    rebuilding_ = false;
}

int StringGrid::FittingWidth(const QString &text) const
{
    // A cell's text keeps a margin on either side, and the grid line takes a
    // pixel of the column; the text is laid out at fractional widths.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const auto advance = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    return advance + 2 * margin + (showGrid() ? 1 : 0);
}

QString StringGrid::Cell(int col, int row) const
{
    if (!ValidCell(col, row))
        return {};
    return row == 0 ? model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString() : model_->Text(col, row - 1);
}

void StringGrid::SetCell(int col, int row, const QString &text)
{
    if (ValidCell(col, row) && row > 0)
        model_->SetText(col, row - 1, text);
}

void StringGrid::SetCellTips(std::function<QString(int col, int row)> tipOf)
{
    model_->tipOf = [tipOf = std::move(tipOf)](int col, int dataRow) { return tipOf(col, dataRow + 1); };
}

void StringGrid::CommitPendingEdit()
{
    if (QWidget *editor = editor_.data()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base commits and closes an editor open on the cell being left, so its
    // EditingDone comes before the SelectCell of the new cell.
    QTableView::currentChanged(current, previous);
    secondClickEdit_.stop();
    if (!rebuilding_ && current.isValid())
        emit SelectCell(current.column(), current.row() + 1);
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    secondClickEdit_.stop();
    const QModelIndex at = indexAt(event->position().toPoint());
    pressOnCurrentCell_ = event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
                          selectionModel()->isSelected(at) && !IsEditing() && editTriggers() != NoEditTriggers;
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (std::exchange(pressOnCurrentCell_, false) && indexAt(event->position().toPoint()) == currentIndex() &&
        !IsEditing())
        secondClickEdit_.start(QApplication::doubleClickInterval());
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    secondClickEdit_.stop();
    pressOnCurrentCell_ = false;
    QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    secondClickEdit_.stop();
    QTableView::keyPressEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Qt starts at the top left cell, which is fixed here and so never
    // becomes current: without this, the keyboard alone could not reach a cell.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && model_->DataRows() > 0 &&
        model_->FixedCols() < model_->columnCount())
        setCurrentIndex(model_->index(0, model_->FixedCols()));
}

void StringGrid::focusOutEvent(QFocusEvent *event)
{
    secondClickEdit_.stop();
    QTableView::focusOutEvent(event);
}

void StringGrid::commitData(QWidget *editor)
{
    // An editor the user did not change stores nothing, so a value is never
    // rewritten through its rounded text; one that was changed is stored and
    // reported once, however many ways its closing is announced.
    if (editor != editor_.data() || !edited_ || committed_)
        return;
    committed_ = true;
    QTableView::commitData(editor);
    emit EditingDone();
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_.data())
        editor_.clear();
    // Tab in an editor asks for the editor of the next cell; here it leaves
    // the grid instead, as Tab does everywhere else in the window.
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    if (tab && hasFocus())
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}
