#pragma once
// A grid of texts with the shape and events the editor's pages are written
// against: a fixed header row (row 0) and optional fixed columns, cells read and
// written by column and row, and two events:
//   SelectCell(col, row)  a cell becomes the current cell, by mouse or keyboard;
//   EditingStarted(col, row)  a cell editor opens on that cell, before the user
//                         has typed anything into it;
//   EditingDone()         a cell editor closes with its text stored in the cell:
//                         Enter (the cell stays current), a move to another cell
//                         (raised before SelectCell of the new cell), Tab, or the
//                         focus leaving the editor.
// EditingDone is raised only for an editor whose text the user changed (typed,
// pasted, deleted), once per editor, even when the final text equals the first:
// opening an editor and leaving it changes nothing. Escape closes the editor and
// keeps the cell's old text, with no EditingDone.
//
// Tab and Shift+Tab leave the grid for the next or previous control, from an
// open editor too (which is then committed); they never walk from cell to cell.
// Reached by the keyboard with no current cell, the grid makes its first cell
// that can be selected the current one.
// A cell's tooltip shows its text as plain text, whatever it looks like; a
// number too long for its cell shows in the exponent form that fits.

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <vector>

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    void Setup(const QStringList &headerRow, int fixedCols, bool editable);
    int DataRows() const { return rows_; }
    int FixedCols() const { return fixedCols_; }
    void SetDataRows(int rows);
    void RemoveDataRow(int dataRow);
    const QString &Text(int col, int dataRow) const { return cells_[Index(col, dataRow)]; }
    // Stores a text; while a batch is open the views hear of it when it closes.
    void SetText(int col, int dataRow, const QString &text);
    void BeginBatch();
    void EndBatch();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::size_t Index(int col, int dataRow) const
    {
        return static_cast<std::size_t>(dataRow) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    }

public:
    // The tooltip of a cell, when it gives one; else the cell's text.
    std::function<QString(int col, int dataRow)> tipOf;

private:
    QStringList header_;
    int cols_ = 0;
    int rows_ = 0;
    int fixedCols_ = 0;
    bool editable_ = false;
    std::vector<QString> cells_;
    int batchDepth_ = 0;
    int batchFirst_ = 0;
    int batchLast_ = -1;
};

// Tells the grid which editor it opened, and on which cell; shows a number
// too long for its cell in the exponent form that fits (FittedNumber.h).
class StringGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // The text a cell of width pixels shows of text.
    static QString ShownText(const QString &text, const QFontMetrics &metrics, int width, const QWidget *widget);

signals:
    void EditorCreated(QWidget *editor, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    // headerRow gives the texts of row 0 and the number of columns.
    void Setup(const QStringList &headerRow, int fixedCols, bool editable);

    // Rows counted with the header row, as the grid shows them: at least 1.
    int RowCount() const { return model_->DataRows() + 1; }
    void SetRowCount(int rows);
    // Takes out one row below the header; the rows after it move up.
    void RemoveRow(int row);
    int ColCount() const { return model_->columnCount(); }

    // Row 0 is the header row.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // What a cell's tooltip shows in place of its text (a group's readable
    // name beside it), as plain text; an empty tip: the text, as without.
    void SetCellTips(std::function<QString(int col, int row)> tipOf);
    bool ValidCell(int col, int row) const { return col >= 0 && col < ColCount() && row >= 0 && row < RowCount(); }

    // What a cell shows of its text: a number too long for it in the
    // exponent form that fits; its tooltip shows the text whole.
    QString ShownText(int col, int row) const;

    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    // The narrowest column width that shows the text whole, at the grid's font.
    int FittingWidth(const QString &text) const;

    // Groups many SetCell calls into one update of the view.
    class Batch {
    public:
        explicit Batch(StringGrid &grid) : model_(*grid.model_) { model_.BeginBatch(); }
        ~Batch() { model_.EndBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        StringGridModel &model_;
    };

    // Stores (when edited) and closes an open cell editor, as leaving it would.
    void CommitPendingEdit();
    bool IsEditing() const { return !editor_.isNull(); }
    // The open cell editor, or nullptr.
    QWidget *Editor() const { return editor_.data(); }

    // The row of the view for a grid row, and back (row 0 is the header).
    QModelIndex IndexOf(int col, int row) const { return model_->index(row - 1, col); }

signals:
    void SelectCell(int col, int row);
    void EditingStarted(int col, int row);
    void EditingDone();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    StringGridModel *model_;
    QPointer<QWidget> editor_; // the open cell editor
    bool edited_ = false;      // the user changed its text
    bool committed_ = false;   // its EditingDone was raised
    bool rebuilding_ = false;
    // A click on the current, selected cell opens its editor once no double
    // click can follow; anything else the user does first cancels that.
    QTimer secondClickEdit_;
    bool pressOnCurrentCell_ = false;
};
