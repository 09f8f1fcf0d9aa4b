#include "RelationsWindow.h"

#include "ui_RelationsWindow.h"

#include "ComparePanel.h"
#include "EmpathyDocument.h"
#include "FileChoices.h"
#include "HandlerGuard.h"
#include "LabelWords.h"
#include "PictureSizeDialog.h"
#include "PlainTextTip.h"
#include "PngWriter.h"
#include "Prompts.h"
#include "Shortcuts.h"
#include "TableText.h"
#include "files/SafeWrite.h"
#include "files/WholeFile.h"
#include "numbers/NumberText.h"
#include "table/AllianceOrder.h"
#include "table/GroupTable.h"
#include "table/MatrixOrder.h"
#include "table/RateComparison.h"
#include "table/TableCsv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>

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
    ui->dd_order->addItem(QStringLiteral("By alliance"));
    ui->dd_order->setItemData(ByAlliance,
                              QStringLiteral("Groups that rate the others alike, and are rated alike, together: "
                                             "a mod's blocs show as squares on the diagonal"),
                              Qt::ToolTipRole);
    // A long group name in "By row of …" must not widen the whole window.
    ui->dd_order->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->dd_order->setMinimumContentsLength(22);
    ui->btn_zoomIn->setToolTip(QStringLiteral("Zoom in (Ctrl++, Ctrl+wheel)"));
    ui->btn_zoomOut->setToolTip(QStringLiteral("Zoom out (Ctrl+-, Ctrl+wheel)"));
    ui->btn_fit->setToolTip(QStringLiteral("The whole matrix in the window (Ctrl+0)"));
    // A click on the order box or the check box leaves the keyboard where it
    // was, most often on the matrix, so that F2 and the arrows go on there;
    // Tab still reaches both.
    ui->dd_order->setFocusPolicy(Qt::TabFocus);
    ui->cb_asymmetry->setFocusPolicy(Qt::TabFocus);

    // Another filter or order: the table is as it was.
    connect(ui->in_filter, &QLineEdit::textChanged, this, [this] { ApplyView(&NoRates); });
    connect(ui->dd_order, &QComboBox::activated, this, [this] {
        reorderAlliance_ = true; // chosen again: the rates as they are now
        reports_.RunCommand([this] { ApplyView(&NoRates); });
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
            [this](std::uint32_t row, std::uint32_t) { ActivateGroup(row); });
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

    // Compared with another file: the bar above the matrix tells what differs
    // and takes theirs; Escape (keyPressEvent) or "Show Rates" leaves it.
    ui->bar_compare->hide();
    const QAction *compare = AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_D)},
                                         [this] { reports_.RunCommand([this] { CompareWithFile(); }); });
    connect(ui->btn_compare, &QPushButton::clicked, this,
            [this] { reports_.RunCommand([this] { CompareWithFile(); }); });
    ui->btn_compare->setToolTip(QStringLiteral("Show how each pair differs from another empathy.ini (%1)")
                                    .arg(KeysText(compare->shortcuts())));
    connect(ui->btn_showRates, &QPushButton::clicked, this, &RelationsWindow::ShowRates);
    ui->btn_showRates->setToolTip(QStringLiteral("Show the rates again (Esc)"));
    auto *takeMenu = new QMenu(ui->btn_takeTheirs);
    ui->btn_takeTheirs->setMenu(takeMenu);
    ui->btn_takeTheirs->setToolTip(QStringLiteral("Their rates for the current pair (Ctrl+T), its row, its column "
                                                  "or every difference shown, as one step that Undo takes back"));
    connect(takeMenu, &QMenu::aboutToShow, this, [this, takeMenu] {
        takeMenu->clear();
        AddTakeActions(takeMenu, ui->heatMap->CurrentRow(), ui->heatMap->CurrentColumn());
    });
    AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] {
        reports_.RunCommand([this] {
            const int row = ui->heatMap->CurrentRow(), col = ui->heatMap->CurrentColumn();
            if (comparison_ == nullptr || row < 0 || col < 0)
                return;
            const std::vector<std::uint32_t> &shown = ui->heatMap->Groups();
            TakeTheirs({shown[static_cast<std::size_t>(row)]}, {shown[static_cast<std::size_t>(col)]},
                       PairText(shown[static_cast<std::size_t>(row)], shown[static_cast<std::size_t>(col)]));
        });
    });
    connect(ui->heatMap, &HeatMapView::MenuAsked, this, &RelationsWindow::ShowMenu);
    // Beside the matrix, what it cannot show: the event values that differ
    // and the groups only theirs has, each to take. The user sizes the two.
    panel_ = new ComparePanel(this);
    panel_->setObjectName(QStringLiteral("comparePanel"));
    split_ = new QSplitter(Qt::Horizontal, this);
    QSplitter *split = split_;
    split->setObjectName(QStringLiteral("compareSplit"));
    split->setChildrenCollapsible(false);
    split->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    delete ui->layout_main->replaceWidget(ui->heatMap, split);
    ui->layout_main->setStretchFactor(split, 1);
    split->addWidget(ui->heatMap);
    split->addWidget(panel_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    QWidget *before = ui->heatMap; // Tab: the matrix, the panel, the file buttons
    for (QWidget *next : panel_->TabOrder()) {
        setTabOrder(before, next);
        before = next;
    }
    setTabOrder(before, ui->btn_compare);
    connect(panel_, &ComparePanel::TakeEvents, this,
            [this](const std::vector<RateComparison::EventDifference> &events, const QString &what) {
                reports_.RunCommand([&] { TakeTheirEvents(events, what); });
            });
    connect(panel_, &ComparePanel::TakeGroups, this,
            [this](const std::vector<std::uint32_t> &groups, const QString &what) {
                reports_.RunCommand([&] { TakeTheirGroups(groups, what); });
            });
    connect(panel_, &ComparePanel::GroupActivated, this, &RelationsWindow::ActivateGroup);
    // From difference to difference, as from problem to problem in an IDE.
    AddShortcut(this, {QKeySequence(Qt::Key_F8)}, [this] { GoToDifference(true); });
    AddShortcut(this, {QKeySequence(Qt::SHIFT | Qt::Key_F8)}, [this] { GoToDifference(false); });
    // Undo and redo work from here as in the main window: the rate editor
    // keeps them for its text, the filter does not.
    AddHistoryShortcut(
        this, QKeySequence::keyBindings(QKeySequence::Undo),
        [this] { reports_.RunCommand([this] { document_.Undo(); }); }, &QLineEdit::undo);
    AddHistoryShortcut(
        this, RedoKeys(), [this] { reports_.RunCommand([this] { document_.Redo(); }); }, &QLineEdit::redo);
    GiveHistoryKeysToWindow(ui->in_filter);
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
    reorderAlliance_ = true;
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
    // event value, which the matrix does not show, but for the count of
    // what differs from a file compared with); any other, all of it. "By
    // alliance" keeps its order through every step, a Mass Edit's and its
    // undo's too: clustering thousands of groups anew takes seconds, and an
    // order that moves under an edit loses the user's place. Choosing the
    // order again, or a load, orders anew.
    if (place.groups || !place.ratesKnown) {
        stale_ = !isVisible();
        if (!stale_)
            ApplyView();
    } else if (!place.rates.empty() || comparison_ != nullptr) {
        stale_ = stale_ || !isVisible();
        if (!stale_)
            ApplyView(&place.rates);
    }
}

void RelationsWindow::EditRate(std::uint32_t row, std::uint32_t col, float value)
{
    document_.SetRate(row, col, value, mirror_, FromAscii(ValueToText(value)));
}

void RelationsWindow::SetLabels(std::function<QString(std::uint32_t group)> labelOf)
{
    labelOf_ = labelOf;
    ui->heatMap->SetLabels(std::move(labelOf));
    // The filter finds groups by their labels too.
    if (!ui->in_filter->text().isEmpty() && !stale_ && isVisible())
        reports_.RunHeld([this] { ApplyView(&NoRates); });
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
    // A word of a label finds its group as in the main window's group box.
    const QString filter = ui->in_filter->text();
    std::function<bool(std::uint32_t)> byLabel;
    if (labelOf_ && !filter.isEmpty())
        byLabel = [this, &filter](std::uint32_t group) { return AnyLabelWordBegins(LabelWords(labelOf_(group)), filter); };
    std::vector<std::uint32_t> groups = MatrixGroups(Table(), ToTable(filter), order, pivot, byLabel);
    if (choice == ByAlliance)
        groups = AllianceGroups(std::move(groups));
    const std::size_t shown = groups.size();
    // Compared, the comparison follows the table before the view shows it.
    if (comparison_ != nullptr) {
        if (changed == nullptr)
            comparison_->Compare();
        else if (changed != &NoRates)
            comparison_->Update(*changed);
    }
    if (groups != ui->heatMap->Groups())
        ui->heatMap->SetGroups(std::move(groups));
    else if (changed != nullptr)
        ui->heatMap->RefreshRates(*changed);
    else
        ui->heatMap->Refresh();
    ui->lbl_count->setText(QStringLiteral("%1 of %2 groups").arg(shown).arg(NamedGroupCount(Table())));
    if (comparison_ != nullptr)
        TellDifferences();
}

std::vector<std::uint32_t> RelationsWindow::AllianceGroups(std::vector<std::uint32_t> groups)
{
    if (reorderAlliance_ || groups != allianceOf_) {
        // A few thousand groups take a second or so: the cursor says so.
        constexpr std::size_t QuietGroups = 400;
        const bool busy = groups.size() > QuietGroups;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            allianceOrder_ = AllianceOrder(Table(), groups);
        } catch (...) {
            if (busy)
                QApplication::restoreOverrideCursor();
            throw;
        }
        if (busy)
            QApplication::restoreOverrideCursor();
        allianceOf_ = std::move(groups);
        reorderAlliance_ = false;
    }
    return allianceOrder_;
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
                            static_cast<int>(std::lround(map->CellSize())), MostPictureSide);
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

void RelationsWindow::CompareWithFile()
{
    // Another copy of the file is most often beside the one loaded.
    if (folder_.isEmpty() && !document_.FileName().isEmpty())
        folder_ = QFileInfo(document_.FileName()).absolutePath();
    const auto fileName = ChooseFile(FileDialog::Kind::Open, QStringLiteral("Compare with another empathy.ini"),
                                     EmpathyOpenDialog().Filter);
    if (!fileName)
        return;
    // A file with nothing to read, or that fails to load, is reported as
    // every load is, and the view stays as it was.
    GroupTable theirs = EmpathyDocument::ReadOther(*fileName);
    auto comparison = std::make_unique<RateComparison>(Table(), std::move(theirs));
    // The view lets go of the comparison it showed before that one goes.
    ui->heatMap->SetComparison(comparison.get());
    comparison_ = std::move(comparison);
    theirPath_ = *fileName;
    ui->legend->SetComparing(true);
    ui->cb_asymmetry->setEnabled(false);
    ui->bar_compare->show();
    TellDifferences();
    // The list beside the matrix as wide as its columns ask, up to half the
    // window; the user drags the split from there.
    if (panel_->isVisible()) {
        const int total = split_->width();
        const int wanted = std::min(panel_->PreferredWidth(), total / 2);
        if (panel_->width() < wanted)
            split_->setSizes({total - wanted - split_->handleWidth(), wanted});
    }
}

void RelationsWindow::ShowRates()
{
    if (comparison_ == nullptr)
        return;
    const bool focusInBar = ui->bar_compare->isAncestorOf(QApplication::focusWidget()) ||
                            panel_->isAncestorOf(QApplication::focusWidget());
    ui->heatMap->SetComparison(nullptr);
    comparison_.reset();
    theirPath_.clear();
    ui->legend->SetComparing(false);
    ui->cb_asymmetry->setEnabled(true);
    ui->bar_compare->hide();
    panel_->Clear();
    if (focusInBar)
        ui->heatMap->setFocus();
}

void RelationsWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the comparison from anywhere in the window (an open cell
    // editor takes its own Escape first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && comparison_ != nullptr) {
        ShowRates();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

QString CountOf(std::size_t n, const QString &one, const QString &many)
{
    return n == 1 ? one : many.arg(n);
}

// Up to a few names, and how many more.
QString SomeNames(const GroupTable &table, const std::vector<std::uint32_t> &groups)
{
    constexpr std::size_t Few = 3;
    QStringList names;
    for (std::size_t k = 0; k < groups.size() && k < Few; ++k)
        names << FromTable(table.Groups[groups[k]].Name);
    QString text = names.join(QStringLiteral(", "));
    if (groups.size() > Few)
        text += QStringLiteral(" and %1 more").arg(groups.size() - Few);
    return text;
}

// Every name, a line each, for a tooltip, up to a screenful.
QString AllNames(const GroupTable &table, const std::vector<std::uint32_t> &groups)
{
    constexpr std::size_t Most = 40;
    QStringList names;
    for (std::size_t k = 0; k < groups.size() && k < Most; ++k)
        names << QStringLiteral("  ") + FromTable(table.Groups[groups[k]].Name);
    if (groups.size() > Most)
        names << QStringLiteral("  … and %1 more").arg(groups.size() - Most);
    return names.join(QLatin1Char('\n'));
}

// A text for a menu entry, where & would mark a key.
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

QString RelationsWindow::PairText(std::uint32_t group, std::uint32_t towards) const
{
    return FromTable(GetGroupName(group)) + QStringLiteral(" \u2192 ") + FromTable(GetGroupName(towards));
}

void RelationsWindow::TellDifferences()
{
    const RateComparison &c = *comparison_;
    const QString theirName = QFileInfo(theirPath_).fileName();
    const std::size_t changed = c.ChangedRates();
    QStringList parts;
    QString rates = changed == 0
                        ? QStringLiteral("no rate differs")
                        : CountOf(changed, QStringLiteral("1 rate differs"), QStringLiteral("%1 rates differ"));
    const std::vector<std::uint32_t> &shown = ui->heatMap->Groups();
    if (changed != 0 && shown.size() < NamedGroupCount(Table()))
        rates += QStringLiteral(" (%1 shown)").arg(c.ChangedAmong(shown, shown));
    parts << rates;
    QStringList tip{QStringLiteral("Compared with %1").arg(QDir::toNativeSeparators(theirPath_))};
    if (!c.OnlyOurs().empty()) {
        const QString count = CountOf(c.OnlyOurs().size(), QStringLiteral("1 group only here"),
                                      QStringLiteral("%1 groups only here"));
        parts << count + QStringLiteral(": ") + SomeNames(c.Ours(), c.OnlyOurs());
        tip << count + QStringLiteral(" (grey rows and columns):") << AllNames(c.Ours(), c.OnlyOurs());
    }
    if (!c.OnlyTheirs().empty()) {
        const QString count = CountOf(c.OnlyTheirs().size(), QStringLiteral("1 group only in %2"),
                                      QStringLiteral("%1 groups only in %2"))
                                  .arg(theirName);
        parts << count + QStringLiteral(": ") + SomeNames(c.TheirTable(), c.OnlyTheirs());
        tip << count + QStringLiteral(" (not in this table, so not in the matrix):")
            << AllNames(c.TheirTable(), c.OnlyTheirs());
    }
    if (c.ChangedEvents() != 0)
        parts << CountOf(c.ChangedEvents(), QStringLiteral("1 event value differs"),
                         QStringLiteral("%1 event values differ"))
                     + QStringLiteral(" (listed beside the matrix)");
    ui->lbl_compare->setText(QStringLiteral("Compared with %1: ").arg(theirName) +
                             parts.join(QStringLiteral(" \u00b7 ")));
    tip << QStringLiteral("F8 and Shift+F8 go to the next and the previous changed pair.");
    ui->lbl_compare->setToolTip(PlainTextTip(tip.join(QLatin1Char('\n'))));
    panel_->Show(c, theirName);
}

void RelationsWindow::TakeTheirs(const std::vector<std::uint32_t> &rows, const std::vector<std::uint32_t> &cols,
                                 const QString &what)
{
    if (comparison_ == nullptr)
        return;
    auto patch = std::make_shared<TablePatch>(comparison_->TheirRates(rows, cols));
    document_.TakeTheirs(std::move(patch),
                         QStringLiteral("take %1 from %2").arg(what, QFileInfo(theirPath_).fileName()));
}

void RelationsWindow::TakeTheirEvents(const std::vector<RateComparison::EventDifference> &events,
                                      const QString &what)
{
    if (comparison_ == nullptr)
        return;
    document_.TakeTheirs(std::make_shared<TablePatch>(comparison_->TheirEvents(events)),
                         QStringLiteral("take %1 from %2").arg(what, QFileInfo(theirPath_).fileName()));
}

void RelationsWindow::TakeTheirGroups(const std::vector<std::uint32_t> &groups, const QString &what)
{
    if (comparison_ == nullptr)
        return;
    document_.TakeGroups(comparison_->TheirTable(), groups, comparison_->TheirIndexes(),
                         QStringLiteral("take %1 from %2").arg(what, QFileInfo(theirPath_).fileName()));
}

void RelationsWindow::AddTakeActions(QMenu *menu, int row, int col)
{
    if (comparison_ == nullptr)
        return;
    const std::vector<std::uint32_t> &shown = ui->heatMap->Groups();
    const int count = static_cast<int>(shown.size());
    // entry: the menu's text (names made safe from &), what: the step's.
    auto add = [&](const QString &entry, std::vector<std::uint32_t> rows, std::vector<std::uint32_t> cols,
                   const QString &what, const QString &keys = QString()) {
        const std::size_t n = comparison_->ChangedAmong(rows, cols);
        QAction *action = menu->addAction(MenuText(entry) + keys);
        action->setEnabled(n > 0);
        connect(action, &QAction::triggered, this, [this, rows = std::move(rows), cols = std::move(cols), what] {
            reports_.RunCommand([&] { TakeTheirs(rows, cols, what); });
        });
    };
    auto rates = [](std::size_t n) { return CountOf(n, QStringLiteral("1 rate"), QStringLiteral("%1 rates")); };
    const QString take = QStringLiteral("Take Theirs: ");
    if (row >= 0 && col >= 0 && row < count && col < count) {
        const std::uint32_t g = shown[static_cast<std::size_t>(row)], t = shown[static_cast<std::size_t>(col)];
        add(take + PairText(g, t), {g}, {t}, PairText(g, t), QStringLiteral("\tCtrl+T"));
    }
    if (row >= 0 && row < count) {
        const std::uint32_t g = shown[static_cast<std::size_t>(row)];
        const std::size_t n = comparison_->ChangedAmong({g}, shown);
        const QString name = FromTable(GetGroupName(g));
        add(take + QStringLiteral("Row of %1 (%2)").arg(name, rates(n)), {g}, shown,
            QStringLiteral("%1 of %2").arg(rates(n), name));
    }
    if (col >= 0 && col < count) {
        const std::uint32_t t = shown[static_cast<std::size_t>(col)];
        const std::size_t n = comparison_->ChangedAmong(shown, {t});
        const QString name = FromTable(GetGroupName(t));
        add(take + QStringLiteral("Column of %1 (%2)").arg(name, rates(n)), shown, {t},
            QStringLiteral("%1 towards %2").arg(rates(n), name));
    }
    const std::size_t n = comparison_->ChangedAmong(shown, shown);
    add(take + QStringLiteral("All Shown (%1)").arg(rates(n)), shown, shown, rates(n));
}

void RelationsWindow::ActivateGroup(std::uint32_t group)
{
    activating_ = true;
    emit GroupActivated(group);
    activating_ = false;
}

void RelationsWindow::GoToDifference(bool forward)
{
    HeatMapView *map = ui->heatMap;
    const std::vector<std::uint32_t> &shown = map->Groups();
    const auto n = static_cast<std::int64_t>(shown.size());
    if (comparison_ == nullptr || n == 0)
        return;
    // Row by row from the current cell (before the first one when there is
    // none), round the end to the start.
    const std::int64_t cells = n * n;
    std::int64_t at = map->CurrentRow() >= 0 && map->CurrentColumn() >= 0
                          ? std::int64_t{map->CurrentRow()} * n + map->CurrentColumn()
                          : (forward ? cells - 1 : 0);
    for (std::int64_t step = 1; step <= cells; ++step) {
        const std::int64_t k = ((at + (forward ? step : -step)) % cells + cells) % cells;
        const auto row = static_cast<std::size_t>(k / n), col = static_cast<std::size_t>(k % n);
        if (comparison_->At(shown[row], shown[col]) == RateComparison::Pair::Changed) {
            map->SetCurrentCell(static_cast<int>(row), static_cast<int>(col));
            ActivateGroup(shown[row]);
            return;
        }
    }
}

void RelationsWindow::ShowMenu(int row, int col, QPoint global)
{
    // A menu of the compare view only: the rates have nothing to take.
    if (comparison_ == nullptr)
        return;
    QMenu menu(this);
    AddTakeActions(&menu, row, col);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Show Rates\tEsc")), &QAction::triggered, this, &RelationsWindow::ShowRates);
    menu.exec(global);
}
