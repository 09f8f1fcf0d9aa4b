#include "RelationsWindow.h"

#include "ui_RelationsWindow.h"

#include "EmpathyDocument.h"
#include "HandlerGuard.h"
#include "PictureSizeDialog.h"
#include "PngWriter.h"
#include "Prompts.h"
#include "Shortcuts.h"
#include "TableText.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"
#include "numbers/NumberText.h"
#include "table/GroupTable.h"
#include "table/MatrixOrder.h"
#include "table/TableCsv.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>

#include <cmath>

using namespace varnoleth;

namespace {

const QString CsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");
const QString PngTitle = QStringLiteral("Export shown groups as PNG");
const QString CsvTitle = QStringLiteral("Export shown groups as CSV");

// The largest picture side offered: what common viewers still open.
constexpr int MostPictureSide = 16384;
// Pictures are made in bands of about this many pixel rows; a larger one
// than this many shows its progress and can be cancelled.
constexpr int BandRows = 256;
constexpr int QuietPictureSide = 1024;

// Ends a PNG export that the user cancelled; the half-written file goes.
struct ExportCancelled {};

// No rate changed: the view changes, the table is as it was.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> NoRates;

} // namespace

RelationsWindow::RelationsWindow(QWidget *mainWindow, EmpathyDocument &document)
    : QWidget(mainWindow, Qt::Window), ui(new Ui::RelationsWindow), document_(document),
      reports_(this, [this] { ui->heatMap->FinishEdit(); }, mainWindow)
{
    ui->setupUi(this);
    ui->heatMap->SetTable(&Table());
    ui->dd_order->addItem(QStringLiteral("File order"));
    ui->dd_order->addItem(QStringLiteral("By name"));
    ui->dd_order->addItem(QStringLiteral("By row of the selected group"));
    // A long group name in "By row of …" must not widen the whole window.
    ui->dd_order->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->dd_order->setMinimumContentsLength(22);
    ui->btn_zoomIn->setToolTip(QStringLiteral("Zoom in (Ctrl++, Ctrl+wheel)"));
    ui->btn_zoomOut->setToolTip(QStringLiteral("Zoom out (Ctrl+-, Ctrl+wheel)"));
    ui->btn_fit->setToolTip(QStringLiteral("The whole matrix in the window (Ctrl+0)"));

    // Another filter or order: the table is as it was.
    connect(ui->in_filter, &QLineEdit::textChanged, this, [this] { ApplyView(&NoRates); });
    connect(ui->dd_order, &QComboBox::activated, this, [this] { ApplyView(&NoRates); });
    connect(ui->cb_asymmetry, &QCheckBox::toggled, ui->heatMap, &HeatMapView::SetShowAsymmetry);
    connect(ui->btn_zoomIn, &QToolButton::clicked, ui->heatMap, &HeatMapView::ZoomIn);
    connect(ui->btn_zoomOut, &QToolButton::clicked, ui->heatMap, &HeatMapView::ZoomOut);
    connect(ui->btn_fit, &QToolButton::clicked, ui->heatMap, &HeatMapView::Fit);
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, ui->heatMap, &HeatMapView::ZoomIn);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, ui->heatMap, &HeatMapView::ZoomOut);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, ui->heatMap,
            &HeatMapView::Fit);
    connect(ui->heatMap, &HeatMapView::CellActivated, this, [this](std::uint32_t row, std::uint32_t) {
        activating_ = true;
        emit GroupActivated(row);
        activating_ = false;
    });
    // As in the main window: closing the program asks about unsaved changes
    // there; an edit still open here is handed on first.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, [this] {
        ui->heatMap->FinishEdit();
        if (QWidget *main = parentWidget())
            main->close();
        else
            close();
    });
    // An edit ends while its editor closes: an error is reported after that.
    connect(ui->heatMap, &HeatMapView::RateEdited, this, [this](std::uint32_t row, std::uint32_t col, float value) {
        reports_.RunHeld([&] { EditRate(row, col, value); });
    });
    connect(ui->btn_exportPng, &QPushButton::clicked, this, [this] { reports_.RunCommand([this] { ExportPng(); }); });
    connect(ui->btn_exportCsv, &QPushButton::clicked, this, [this] { reports_.RunCommand([this] { ExportCsv(); }); });
    connect(ui->btn_importCsv, &QPushButton::clicked, this, [this] { reports_.RunCommand([this] { ImportCsv(); }); });
    // Undo and redo work from here as in the main window.
    AddShortcut(this, QKeySequence::keyBindings(QKeySequence::Undo),
                [this] { reports_.RunCommand([this] { document_.Undo(); }); });
    AddShortcut(this, RedoKeys(), [this] { reports_.RunCommand([this] { document_.Redo(); }); });
    // The window follows the document; its refresh reports its own errors.
    connect(&document_, &EmpathyDocument::Changed, this,
            [this](const ChangedPlace &place) { reports_.RunHeld([&] { DocumentChanged(place); }); });
    connect(&document_, &EmpathyDocument::Reset, this, [this] { reports_.RunHeld([this] { TableChanged(); }); });
    // The keyboard starts on the matrix: arrows, Return and Ctrl+Z act there.
    ui->heatMap->setFocus();
    TableChanged();
}

RelationsWindow::~RelationsWindow()
{
    DisconnectHandlers(this);
    delete ui;
}

void RelationsWindow::TableChanged()
{
    // A hidden window need not follow every edit of the main window.
    stale_ = !isVisible();
    if (!stale_)
        ApplyView();
}

void RelationsWindow::showEvent(QShowEvent *event)
{
    // Before the window appears: its first place and size.
    if (!placed_) {
        placed_ = true;
        FitToScreen();
    }
    QWidget::showEvent(event);
    if (stale_) {
        stale_ = false;
        ApplyView();
    }
}

void RelationsWindow::DocumentChanged(const ChangedPlace &place)
{
    // A step that names the rates it changed repaints just those (none: an
    // event value, which the matrix does not show); any other, all of it.
    if (place.groups || !place.ratesKnown) {
        TableChanged();
    } else if (!place.rates.empty()) {
        stale_ = stale_ || !isVisible();
        if (!stale_)
            ApplyView(&place.rates);
    }
}

void RelationsWindow::EditRate(std::uint32_t row, std::uint32_t col, float value)
{
    document_.SetRate(row, col, value, mirror_, FromAscii(ValueToText(value)));
}

void RelationsWindow::SetSelectedGroup(std::uint32_t group)
{
    const bool byRow = ui->dd_order->currentIndex() == ByRow;
    // A click in the matrix selects its row's group in the main window; the
    // shown order stays, and so does the name of the group it is by.
    if (byRow && activating_)
        return;
    if (anyPivot_ && group == pivot_)
        return;
    pivot_ = group;
    anyPivot_ = true;
    if (byRow && !stale_ && isVisible())
        ApplyView(&NoRates); // another order of the same table
    else
        NameByRowEntry();
}

void RelationsWindow::NameByRowEntry()
{
    const GroupTable &table = Table();
    const bool named = anyPivot_ && table.InRange(pivot_) && !table.Groups[pivot_].Name.empty();
    ui->dd_order->setItemText(ByRow, QStringLiteral("By row of ") +
                                         (named ? FromTable(table.Groups[pivot_].Name)
                                                : QStringLiteral("the selected group")));
}

void RelationsWindow::ApplyView(const Rates *changed)
{
    const auto choice = static_cast<OrderChoice>(ui->dd_order->currentIndex());
    const MatrixOrder order = choice == ByName ? MatrixOrder::Name : choice == ByRow ? MatrixOrder::ByRow
                                                                                      : MatrixOrder::File;
    NameByRowEntry();
    // With no group selected, "By row of" keeps file order.
    const std::uint32_t pivot = anyPivot_ ? pivot_ : Table().GroupCount;
    std::vector<std::uint32_t> groups = MatrixGroups(Table(), ToTable(ui->in_filter->text()), order, pivot);
    const std::size_t shown = groups.size();
    if (groups != ui->heatMap->Groups())
        ui->heatMap->SetGroups(std::move(groups));
    else if (changed != nullptr)
        ui->heatMap->RefreshRates(*changed);
    else
        ui->heatMap->Refresh();
    ui->lbl_count->setText(QStringLiteral("%1 of %2 groups").arg(shown).arg(NamedGroupCount(Table())));
}

void RelationsWindow::FitToScreen()
{
    QWidget *main = parentWidget();
    const QScreen *screen = main != nullptr ? main->screen() : this->screen();
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    // The frame the system puts around a window is known only once it is
    // shown: the main window's tells what this one's will be.
    QMargins frame;
    if (main != nullptr && main->isVisible()) {
        const QRect inner = main->geometry();
        const QRect outer = main->frameGeometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    // A pixel less each way: at a scale such as 150 % the logical area is
    // rounded and may reach a device pixel beyond the screen.
    const QSize most = room.size().shrunkBy(frame) - QSize(1, 1);
    // Never below what the controls need, so that each stays reachable.
    const QSize fitted = size().boundedTo(most).expandedTo(minimumSizeHint());
    resize(fitted);
    QRect outer(QPoint(0, 0), fitted.grownBy(frame));
    outer.moveCenter(main != nullptr && main->isVisible() ? main->frameGeometry().center() : room.center());
    outer.moveRight(std::min(outer.right(), room.right() - 1));
    outer.moveBottom(std::min(outer.bottom(), room.bottom() - 1));
    outer.moveLeft(std::max(outer.left(), room.left()));
    outer.moveTop(std::max(outer.top(), room.top()));
    move(outer.topLeft());
}

std::optional<QString> RelationsWindow::ChooseFile(FileDialog::Kind kind, const QString &title, const QString &filter,
                                                   const QString &suffix)
{
    FileDialog dialog;
    dialog.kind = kind;
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.InitialDir = folder_;
    if (!dialog.Execute(this))
        return std::nullopt;
    folder_ = dialog.InitialDir; // the chosen file's folder
    QString fileName = dialog.FileName;
    if (!suffix.isEmpty() && !QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        fileName += QLatin1Char('.') + suffix;
    return fileName;
}

void RelationsWindow::ExportPng()
{
    HeatMapView *map = ui->heatMap;
    const int groups = static_cast<int>(map->Groups().size());
    const int most = std::clamp((MostPictureSide - map->PictureSide(1)) / std::max(1, groups) + 1, 1,
                                static_cast<int>(HeatMapView::MaxCellSize));
    PictureSizeDialog sizes(this, PngTitle, [map](int cellSize) { return map->PictureSide(cellSize); }, most,
                            static_cast<int>(std::lround(map->CellSize())));
    if (sizes.exec() != QDialog::Accepted)
        return;
    const int cellSize = sizes.CellSize();
    const auto fileName = ChooseFile(FileDialog::Kind::Save, PngTitle, QStringLiteral("PNG images (*.png)"),
                                     QStringLiteral("png"));
    if (!fileName)
        return;
    const int side = map->PictureSide(cellSize);
    // Shown at once for a large picture, which takes seconds; a small one is
    // done before a dialog could be read.
    std::unique_ptr<QProgressDialog> progress;
    if (side > QuietPictureSide) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("Writing %1…").arg(QFileInfo(*fileName).fileName()), QStringLiteral("Cancel"), 0, side,
            this);
        progress->setWindowTitle(PngTitle);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
        progress->setValue(0);
    }
    const int bandRows = std::max(1, BandRows / cellSize) * cellSize; // whole rows of cells
    QImage band(side, std::min(bandRows, side), QImage::Format_RGB32);
    try {
        WriteFileSafely(LocalPath(*fileName), [&](TextSink &sink) {
            PngWriter png(sink, side, side);
            for (int top = 0; top < side; top += band.height()) {
                const int rows = std::min(band.height(), side - top);
                {
                    QPainter painter(&band);
                    map->PaintPicture(painter, cellSize, top, rows);
                }
                png.WriteRows(band, rows);
                if (progress) {
                    progress->setValue(top + rows);
                    if (progress->wasCanceled())
                        throw ExportCancelled();
                }
            }
            png.Finish();
        });
    } catch (const ExportCancelled &) {
        // The file was written to a temporary one beside it, now removed.
    }
}

void RelationsWindow::ExportCsv()
{
    const auto fileName = ChooseFile(FileDialog::Kind::Save, CsvTitle, CsvFilter, QStringLiteral("csv"));
    if (!fileName)
        return;
    const std::vector<std::uint32_t> &shown = ui->heatMap->Groups();
    WriteFileSafely(LocalPath(*fileName), [&shown](TextSink &sink) { WriteCsv(Table(), shown, sink); });
}

void RelationsWindow::ImportCsv()
{
    const auto fileName = ChooseFile(FileDialog::Kind::Open, QStringLiteral("Apply a CSV to the table"), CsvFilter);
    if (!fileName)
        return;
    const std::string path = LocalPath(*fileName);
    document_.ApplyPatch(std::make_shared<TablePatch>(ReadCsv(Table(), ReadWholeFile(path), path)), *fileName);
}
