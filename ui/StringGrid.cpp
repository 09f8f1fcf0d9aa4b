#include "StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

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
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return Text(index.column(), index.row()); // the tip shows a text too long for its column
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

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), model_(new StringGridModel(this))
{
    setModel(model_);
    auto *delegate = new StringGridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &StringGridDelegate::EditorCreated, this, [this](QWidget *editor, const QModelIndex &index) {
        editor_ = editor;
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
}

void StringGrid::Setup(const QStringList &headerRow, int fixedCols, bool editable)
{
    model_->Setup(headerRow, fixedCols, editable);
    setEditTriggers(editable ? (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

void StringGrid::SetRowCount(int rows)
{
    // A rebuild moves Qt's current cell, but the program's selection only
    // follows the user: no SelectCell while rows come and go.
    rebuilding_ = true;
    model_->SetDataRows(std::max(rows, 1) - 1);
    rebuilding_ = false;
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
    if (!rebuilding_ && current.isValid())
        emit SelectCell(current.column(), current.row() + 1);
}

void StringGrid::commitData(QWidget *editor)
{
    QTableView::commitData(editor);
    if (editor == editor_.data())
        emit EditingDone();
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_.data())
        editor_.clear();
    QTableView::closeEditor(editor, hint);
}
