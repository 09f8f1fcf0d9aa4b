#include "RelationsWindow.h"

#include "ui_RelationsWindow.h"

#include "FileStructure.h"
#include "HandlerGuard.h"
#include "table/MatrixOrder.h"
#include "Prompts.h"
#include "TableText.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"

#include <QBuffer>
#include <QKeySequence>
#include <QShortcut>

using namespace varnoleth;

namespace {

const QString CsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

} // namespace

RelationsWindow::RelationsWindow(QWidget *mainWindow, CommandRunner run)
    : QWidget(mainWindow, Qt::Window), ui(new Ui::RelationsWindow), run_(std::move(run))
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

    connect(ui->in_filter, &QLineEdit::textChanged, this, [this] { ApplyView(); });
    connect(ui->dd_order, &QComboBox::activated, this, [this](int choice) {
        if (choice == ByRow)
            pivot_ = selected_;
        ApplyView();
    });
    connect(ui->cb_asymmetry, &QCheckBox::toggled, ui->heatMap, &HeatMapView::SetShowAsymmetry);
    connect(ui->btn_zoomIn, &QToolButton::clicked, ui->heatMap, &HeatMapView::ZoomIn);
    connect(ui->btn_zoomOut, &QToolButton::clicked, ui->heatMap, &HeatMapView::ZoomOut);
    connect(ui->btn_fit, &QToolButton::clicked, ui->heatMap, &HeatMapView::Fit);
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, ui->heatMap, &HeatMapView::ZoomIn);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, ui->heatMap, &HeatMapView::ZoomOut);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, ui->heatMap,
            &HeatMapView::Fit);
    connect(ui->heatMap, &HeatMapView::CellActivated, this,
            [this](std::uint32_t row, std::uint32_t) { emit GroupActivated(row); });
    connect(ui->heatMap, &HeatMapView::RateEdited, this, &RelationsWindow::RateEdited);
    connect(ui->btn_exportPng, &QPushButton::clicked, this, [this] { run_([this] { ExportPng(); }); });
    connect(ui->btn_exportCsv, &QPushButton::clicked, this, [this] { run_([this] { ExportCsv(); }); });
    connect(ui->btn_importCsv, &QPushButton::clicked, this, [this] { run_([this] { ImportCsv(); }); });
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
    QWidget::showEvent(event);
    if (stale_) {
        stale_ = false;
        ApplyView();
    }
}

void RelationsWindow::SetSelectedGroup(std::uint32_t group, bool any)
{
    selected_ = group;
    anySelected_ = any;
}

void RelationsWindow::ApplyView()
{
    const auto choice = static_cast<OrderChoice>(ui->dd_order->currentIndex());
    const MatrixOrder order = choice == ByName ? MatrixOrder::Name : choice == ByRow ? MatrixOrder::ByRow
                                                                                      : MatrixOrder::File;
    ui->dd_order->setItemText(ByRow, QStringLiteral("By row of ") +
                                         (Table().InRange(pivot_) && !Table().GetGroupName(pivot_).empty()
                                              ? FromTable(Table().GetGroupName(pivot_))
                                              : QStringLiteral("the selected group")));
    std::vector<std::uint32_t> groups = MatrixGroups(Table(), ToTable(ui->in_filter->text()), order, pivot_);
    const std::size_t shown = groups.size();
    if (groups != ui->heatMap->Groups())
        ui->heatMap->SetGroups(std::move(groups));
    else
        ui->heatMap->Refresh();
    std::size_t all = 0;
    for (std::uint32_t i = 0; i < GetGroupCount(); ++i)
        all += GetGroupName(i).empty() ? 0 : 1;
    ui->lbl_count->setText(QStringLiteral("%1 of %2 groups").arg(shown).arg(all));
}

std::optional<QString> RelationsWindow::ChooseFile(FileDialog::Kind kind, const QString &title, const QString &filter)
{
    FileDialog dialog;
    dialog.kind = kind;
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.InitialDir = folder_;
    if (!dialog.Execute(this))
        return std::nullopt;
    folder_ = dialog.InitialDir; // the chosen file's folder
    return dialog.FileName;
}

void RelationsWindow::ExportPng()
{
    const auto fileName =
        ChooseFile(FileDialog::Kind::Save, QStringLiteral("Export the matrix as PNG"), QStringLiteral("PNG images (*.png)"));
    if (!fileName)
        return;
    const QImage image = ui->heatMap->RenderAll();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw WriteError();
    WriteFileSafely(LocalPath(*fileName),
                          [&bytes](TextSink &sink) { sink.Write(std::string_view(bytes.constData(), bytes.size())); });
}

void RelationsWindow::ExportCsv()
{
    const auto fileName =
        ChooseFile(FileDialog::Kind::Save, QStringLiteral("Export the table as CSV"), CsvFilter);
    if (!fileName)
        return;
    WriteFileSafely(LocalPath(*fileName), [](TextSink &sink) { WriteCsv(Table(), sink); });
}

void RelationsWindow::ImportCsv()
{
    const auto fileName = ChooseFile(FileDialog::Kind::Open, QStringLiteral("Apply a CSV to the table"), CsvFilter);
    if (!fileName)
        return;
    const std::string path = LocalPath(*fileName);
    auto patch = std::make_shared<TablePatch>(ReadCsv(Table(), ReadWholeFile(path), path));
    emit CsvRead(std::move(patch), *fileName);
}
