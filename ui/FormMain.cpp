#include "FormMain.h"

#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include "FileStructure.h"
#include "FormAdditional.h"
#include "HandlerGuard.h"
#include "LoadFindings.h"
#include "MassEdit.h"
#include "Locale.h"
#include "StringGrid.h"
#include "TableText.h"
#include "Version.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QUrl>

using namespace varnoleth;

TForm1 *Form1 = nullptr;

namespace {

// The name of a kind of value as the grids show it.
QString KindName(ValueKind kind)
{
    const std::string_view name = Info(kind).name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const QString Self = QStringLiteral("<<SELF>>");

constexpr int FixedWidth = 510;

QString ValueText(float value) { return FromAscii(ValueToText(value)); }

// The help text: the reputation change formula and an example.
const QString HelpText = QStringLiteral("Calculation:\n"
                                        "\n"
                                        "RepChange_OtherFaction = CurrentFaction_DestroyedObject * CurrentFaction_OtherFaction\n"
                                        "\n"
                                        "\n"
                                        "Example:\n"
                                        "\n"
                                        "Liberty Navy object_destruction = -1\n"
                                        "Liberty Navy empathy to Liberty Rogues = -0.1\n"
                                        "\n"
                                        "RepChange to Rogues = -1 * -0.1 = 0.1");

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormMain), reports_(this, [this] { CommitPendingEdits(); })
{
    ui->setupUi(this);
    open_empathy.kind = FileDialog::Kind::Open;
    open_empathy.Title = QStringLiteral("Open Empathy.ini");
    open_empathy.Filter = QStringLiteral("Empathy.ini (empathy.ini)");
    save_empathy.kind = FileDialog::Kind::Save;

    ui->editor_single->Setup({QStringLiteral("Key"), QStringLiteral("Change")}, 1, true);
    ui->editor_changes->Setup({QStringLiteral("Group"), QStringLiteral("Change")}, 0, false);
    ui->editor_mass->Setup({QStringLiteral("Key"), QStringLiteral("Value")}, 1, true);
    ui->editor_mass->SetRowCount(6);
    for (int row = 1; row <= 5; ++row) {
        ui->editor_mass->SetCell(0, row, KindName(ValueKinds[static_cast<std::size_t>(row - 1)].kind));
        ui->editor_mass->SetCell(1, row, QStringLiteral("0"));
    }
    ui->page_mass->setEnabled(false);

    ui->lbl_help1->setText(HelpText);
    ui->lbl_made->setText(QStringLiteral("Varnoleth %1, made with Qt %2")
                              .arg(QStringLiteral(VARNOLETH_VERSION), QString::fromLatin1(qVersion())));
    ui->lbl_link->setText(QStringLiteral("Varnoleth documentation"));
    ui->lbl_link1->setText(QStringLiteral("The Qt toolkit"));

    setFixedWidth(FixedWidth); // the height stays free
    ui->page_single->installEventFilter(this);
    setWindowModified(false);
    Connect();
    FormCreate();
    FitLayout();
}

TForm1::~TForm1()
{
    DisconnectHandlers(this);
    delete ui;
}

void TForm1::RunCommand(const std::function<void()> &handler)
{
    reports_.RunCommand([&] {
        CommitPendingEdits();
        handler();
    });
}

void TForm1::ReportError(const QString &message) { reports_.Hold(message); }

void TForm1::Connect()
{
    auto on = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { RunCommand([&] { (this->*handler)(); }); });
    };
    // The grids' handlers run while the item view opens, commits or closes a
    // cell editor: their errors are held (see ErrorReports).
    auto inGrid = [this](StringGrid *grid, void (TForm1::*selectCell)(int, int), void (TForm1::*editingDone)()) {
        connect(grid, &StringGrid::SelectCell, this,
                [this, selectCell](int col, int row) { reports_.RunInsideGrid([&] { (this->*selectCell)(col, row); }); });
        connect(grid, &StringGrid::EditingStarted, this, [this, grid](int col, int row) {
            reports_.RunInsideGrid([&] { RememberEditedCell(grid, col, row); });
        });
        connect(grid, &StringGrid::EditingDone, this,
                [this, editingDone] { reports_.RunInsideGrid([&] { (this->*editingDone)(); }); });
    };
    inGrid(ui->editor_single, &TForm1::editor_singleSelectCell, &TForm1::editor_singleEditingDone);
    inGrid(ui->editor_mass, &TForm1::editor_massSelectCell, &TForm1::editor_massEditingDone);
    on(ui->btn_load, &QPushButton::clicked, &TForm1::btn_loadClick);
    on(ui->btn_save, &QPushButton::clicked, &TForm1::btn_saveClick);
    on(ui->dd_group, &CompletingComboBox::Changed, &TForm1::dd_groupChange);
    on(ui->lbl_link, &LinkLabel::Clicked, &TForm1::lbl_linkClick);
    on(ui->lbl_link1, &LinkLabel::Clicked, &TForm1::lbl_link1Click);
    on(ui->btn_add, &QPushButton::clicked, &TForm1::btn_addClick);
    on(ui->btn_delete, &QPushButton::clicked, &TForm1::btn_deleteClick);
    on(ui->btn_objDest_set, &QPushButton::clicked, &TForm1::btn_objDest_setClick);
    on(ui->btn_objDest_mult, &QPushButton::clicked, &TForm1::btn_objDest_multClick);
    on(ui->btn_success_set, &QPushButton::clicked, &TForm1::btn_success_setClick);
    on(ui->btn_success_mult, &QPushButton::clicked, &TForm1::btn_success_multClick);
    on(ui->btn_failure_set, &QPushButton::clicked, &TForm1::btn_failure_setClick);
    on(ui->btn_failure_mult, &QPushButton::clicked, &TForm1::btn_failure_multClick);
    on(ui->btn_abort_set, &QPushButton::clicked, &TForm1::btn_abort_setClick);
    on(ui->btn_abort_mult, &QPushButton::clicked, &TForm1::btn_abort_multClick);
    on(ui->btn_empathy_set, &QPushButton::clicked, &TForm1::btn_empathy_setClick);
    on(ui->btn_empathy_mult, &QPushButton::clicked, &TForm1::btn_empathy_multClick);
}

void TForm1::FormCreate()
{
    // Numbers always use the full stop (the core knows no other); only the
    // digit-grouping character follows the locale.
    ApplySystemDigitGrouping();
    // The key columns are 160 wide, or as wide as the longest event key needs
    // at the toolkit's font; the Mass Edit grid grows by as much, so that its
    // Value column keeps its width.
    StringGrid *single = ui->editor_single;
    StringGrid *mass = ui->editor_mass;
    int keyWidth = 160;
    for (const ValueKindInfo &info : ValueKinds)
        keyWidth = std::max({keyWidth, single->FittingWidth(KindName(info.kind)), mass->FittingWidth(KindName(info.kind))});
    mass->resize(mass->width() + keyWidth - 160, mass->height());
    single->SetColWidth(0, keyWidth);
    single->SetColWidth(1, single->width() - single->ColWidth(0) - 21);
    StringGrid *changes = ui->editor_changes;
    changes->SetColWidth(0, 96);
    changes->SetColWidth(1, changes->width() - changes->ColWidth(0) - 21);
    mass->SetColWidth(0, keyWidth);
    mass->SetColWidth(1, mass->width() - mass->ColWidth(0));
}

void TForm1::FitLayout()
{
    // The Help text wraps where a line is wider than the page (the formula is,
    // at the toolkit's font), and its label grows to hold it.
    QLabel *help = ui->lbl_help1;
    help->setWordWrap(true);
    help->resize(help->width(), std::max(help->height(), help->heightForWidth(help->width())));

    AlignMassButtons();

    // Centred on the screen at start, its top never above the screen's. The
    // frame is not known before the window shows, so the client area is
    // centred (and with it the frame across).
    if (const QScreen *screen = this->screen(); screen != nullptr && isWindow()) {
        const QRect area = screen->availableGeometry();
        QRect client = geometry();
        client.moveCenter(area.center());
        client.moveTop(std::max(client.top(), area.top()));
        setGeometry(client);
    }
}

void TForm1::AlignMassButtons()
{
    // Each pair of buttons stands on the row of its key, and the grid is tall
    // enough for its five rows, whatever height the header takes at the font.
    StringGrid *grid = ui->editor_mass;
    QPushButton *const pairs[5][2] = {{ui->btn_objDest_set, ui->btn_objDest_mult},
                                      {ui->btn_success_set, ui->btn_success_mult},
                                      {ui->btn_failure_set, ui->btn_failure_mult},
                                      {ui->btn_abort_set, ui->btn_abort_mult},
                                      {ui->btn_empathy_set, ui->btn_empathy_mult}};
    const int top = grid->y() + grid->frameWidth() + grid->horizontalHeader()->sizeHint().height();
    const int rows = grid->RowCount() - 1;
    const int needed = top - grid->y() + grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) +
                       grid->frameWidth();
    grid->resize(grid->width(), std::max(grid->height(), needed));
    const int left = grid->geometry().right() + 1 + 4;
    for (int r = 0; r < rows; ++r) {
        const int y = top + grid->rowViewportPosition(r);
        pairs[r][0]->setGeometry(left, y, 96, grid->rowHeight(r));
        pairs[r][1]->setGeometry(left + 96, y, 96, grid->rowHeight(r));
    }
}

void TForm1::FormResize()
{
    if (width() != FixedWidth)
        resize(FixedWidth, height());
    // The page control fills the window below the band of the two file buttons.
    const int top = ui->pageControl->y();
    ui->pageControl->setGeometry(0, top, width(), std::max(height() - top, 0));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->page_single && event->type() == QEvent::Resize) {
        // The two Single Edit grids reach down to the bottom of their page.
        const int gridHeight = std::max(ui->page_single->height() - ui->editor_single->y(), 0);
        ui->editor_single->resize(ui->editor_single->width(), gridHeight);
        ui->editor_changes->resize(ui->editor_changes->width(), gridHeight);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormClose()
{
    ClearGroups();
    IndexTable.clear();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (isHidden()) { // closed already, e.g. a second "End Varnoleth"
        event->accept();
        return;
    }
    // Closing asks about unsaved work itself, so "End Varnoleth" in a report
    // shown on the way has nothing more to do.
    reports_.SetClosing(true);
    CommitPendingEdits();
    reports_.ReportHeld();
    const bool close = MaybeSave();
    reports_.SetClosing(false);
    if (!close) {
        event->ignore();
        return;
    }
    if (Form2 != nullptr)
        Form2->hide(); // nothing may act on the emptied table
    FormClose();
    SetModified(false);
    event->accept();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        ApplySystemDigitGrouping();
}

void TForm1::SetModified(bool modified)
{
    modified_ = modified;
    setWindowModified(modified);
}

void TForm1::CommitPendingEdits()
{
    ui->editor_single->CommitPendingEdit();
    ui->editor_mass->CommitPendingEdit();
}

bool TForm1::MaybeSave()
{
    if (!modified_)
        return true;
    switch (Prompts::Current().AskSaveChanges(this)) {
    case SaveChoice::Save:
        return SaveWithDialog();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool TForm1::AnyNamedGroup()
{
    for (std::uint32_t i = 0, n = GetGroupCount(); i < n; ++i) {
        if (!GetGroupName(i).empty())
            return true;
    }
    return false;
}

bool TForm1::SaveWithDialog()
{
    save_empathy.InitialDir = open_empathy.InitialDir;
    if (!save_empathy.Execute(this))
        return false;
    // A table without named groups is written as an empty file, which the
    // reader takes for nothing to read: never over a file without asking.
    const QFileInfo target(save_empathy.FileName);
    if (!AnyNamedGroup() && target.exists() && !target.isDir() &&
        !Prompts::Current().AskReplaceWithEmpty(this, save_empathy.FileName))
        return false;
    if (const auto message = ErrorOf([&] { SaveEmpathyFile(QFile::encodeName(save_empathy.FileName).toStdString()); })) {
        reports_.Report(*message);
        return false;
    }
    SetModified(false);
    return true;
}

void TForm1::btn_loadClick()
{
    if (!MaybeSave())
        return;
    if (!open_empathy.Execute(this))
        return;
    // A load that fails throws and leaves the table as it was, so the window
    // still shows it; only a replaced table is rebuilt as a fresh, saved state.
    LoadFindings findings;
    switch (ReadEmpathyFile(QFile::encodeName(open_empathy.FileName).toStdString(), Table(), &findings)) {
    case LoadOutcome::NothingToRead:
        return;
    case LoadOutcome::Replaced:
        SetModified(false);
        break;
    case LoadOutcome::NoSection:
        break;
    }
    dd_groupReload();
    ui->dd_group->SetListPosition(0);
    dd_groupChange();
    findings.Tell(this, open_empathy.FileName);
}

void TForm1::btn_saveClick() { SaveWithDialog(); }

void TForm1::dd_groupReload()
{
    ui->dd_group->ClearEntries();
    const std::uint32_t count = GetGroupCount();
    IndexTable.assign(count, 0);
    QStringList names;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = GetGroupName(i);
        if (name.empty())
            continue;
        IndexTable[static_cast<std::size_t>(names.size())] = i;
        names.append(FromTable(name));
    }
    ui->dd_group->addItems(names);
    ui->dd_group->SetListPosition(-1);
    ui->dd_group->setEditText(QString());
    Editor_SingleKeysReload();
    Editor_ChangesKeysReload();
    const bool any = ui->dd_group->count() > 0;
    ui->btn_delete->setEnabled(any);
    ui->page_mass->setEnabled(any);
}

bool TForm1::SelectedGroup(std::uint32_t &group) const
{
    const int position = ui->dd_group->ListPosition();
    if (position < 0 || position >= ui->dd_group->count() || static_cast<std::size_t>(position) >= IndexTable.size())
        return false;
    group = IndexTable[static_cast<std::size_t>(position)];
    return true;
}

void TForm1::dd_groupChange()
{
    std::uint32_t group = 0;
    if (!SelectedGroup(group))
        return;
    Editor_SingleValuesReload(group);
    Editor_ChangesValuesReload(group);
}

void TForm1::AddToIndexTable()
{
    const std::uint32_t count = GetGroupCount();
    if (IndexTable.size() < count)
        IndexTable.resize(2 * static_cast<std::size_t>(count), 0);
    IndexTable[static_cast<std::size_t>(ui->dd_group->count())] = count - 1;
}

void TForm1::RemoveFromIndexTable(std::uint32_t position)
{
    if (IndexTable.size() < 2 || position > IndexTable.size() - 2)
        return;
    std::copy(IndexTable.begin() + position + 1, IndexTable.end(), IndexTable.begin() + position);
}

void TForm1::Editor_SingleKeysReload()
{
    StringGrid *grid = ui->editor_single;
    grid->SetRowCount(1);
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    grid->SetRowCount(grid->RowCount() + n + 4);
    StringGrid::Batch batch(*grid);
    for (int row = 1; row <= 4; ++row)
        grid->SetCell(0, row, KindName(ValueKinds[static_cast<std::size_t>(row - 1)].kind));
    for (int p = 0; p < n; ++p)
        grid->SetCell(0, 5 + p, ui->dd_group->itemText(p));
}

void TForm1::Editor_ChangesKeysReload()
{
    StringGrid *grid = ui->editor_changes;
    grid->SetRowCount(1);
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    grid->SetRowCount(1 + n);
    StringGrid::Batch batch(*grid);
    for (int p = 0; p < n; ++p)
        grid->SetCell(0, 1 + p, ui->dd_group->itemText(p));
}

void TForm1::Editor_SingleValuesReload(std::uint32_t g)
{
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    StringGrid *grid = ui->editor_single;
    StringGrid::Batch batch(*grid);
    grid->SetCell(1, 1, ValueText(GetObjectDestruction(g)));
    grid->SetCell(1, 2, ValueText(GetMissionSuccess(g)));
    grid->SetCell(1, 3, ValueText(GetMissionFailure(g)));
    grid->SetCell(1, 4, ValueText(GetMissionAbortion(g)));
    for (int p = 0; p < n; ++p) {
        const std::uint32_t other = IndexTable[static_cast<std::size_t>(p)];
        grid->SetCell(1, 5 + p, other == g ? Self : ValueText(GetEmpathy(g, other)));
    }
}

void TForm1::Editor_ChangesValuesReload(std::uint32_t g)
{
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    StringGrid *grid = ui->editor_changes;
    StringGrid::Batch batch(*grid);
    const float destruction = GetObjectDestruction(g);
    for (int p = 0; p < n; ++p) {
        const std::uint32_t other = IndexTable[static_cast<std::size_t>(p)];
        // The exact product of two singles, rounded once to a single, before
        // the six-decimal rounding of the text.
        const float change = other == g ? destruction
                                        : NarrowToSingle(static_cast<Extended>(destruction) * GetEmpathy(g, other));
        grid->SetCell(1, 1 + p, ValueText(change));
    }
}

void TForm1::editor_singleSelectCell(int col, int row)
{
    SelectedCol = col;
    SelectedRow = row;
    selectedGrid_ = ui->editor_single;
    CellBackup = ui->editor_single->Cell(SelectedCol, SelectedRow);
}

void TForm1::RememberEditedCell(StringGrid *grid, int col, int row)
{
    // An editor can open on a cell that was selected before the grid was
    // refilled (another group picked) or before the other grid took the
    // remembered cell: the commit concerns the cell being edited, and a bad
    // text brings back what the cell shows now.
    if (grid == ui->editor_single)
        editor_singleSelectCell(col, row);
    else
        editor_massSelectCell(col, row);
}

void TForm1::editor_singleEditingDone()
{
    StringGrid *grid = ui->editor_single;
    if (SelectedRow == 0 || selectedGrid_ != grid || !grid->ValidCell(SelectedCol, SelectedRow))
        return; // no cell of this grid remembered, or it is gone with a rebuild
    const QString text = grid->Cell(SelectedCol, SelectedRow);
    float value = 0.0f;
    if (!TryTextToValue(ToTable(text), value)) {
        grid->SetCell(SelectedCol, SelectedRow, CellBackup);
        return;
    }
    std::uint32_t g = 0;
    if (!SelectedGroup(g)) {
        // Nothing is stored, so nothing may look stored.
        grid->SetCell(SelectedCol, SelectedRow, CellBackup);
        return;
    }
    bool stored = true;
    switch (SelectedRow) {
    case 1:
        SetObjectDestruction(g, value);
        break;
    case 2:
        SetMissionSuccess(g, value);
        break;
    case 3:
        SetMissionFailure(g, value);
        break;
    case 4:
        SetMissionAbortion(g, value);
        break;
    default: {
        const std::uint32_t other = IndexTable[static_cast<std::size_t>(SelectedRow - 5)];
        if (other == g) { // a rate towards itself is not edited here
            grid->SetCell(SelectedCol, SelectedRow, CellBackup);
            stored = false;
            break;
        }
        if (ui->cb_syncronize->isChecked())
            SetEmpathy(other, g, value);
        SetEmpathy(g, other, value);
        break;
    }
    }
    if (stored)
        SetModified(true);
    Editor_ChangesValuesReload(g);
    CellBackup = grid->Cell(SelectedCol, SelectedRow);
}

void TForm1::btn_addClick()
{
    Ui::FormAdditional &dialog = *Form2->ui;
    dialog.btn_ok->setEnabled(false);
    dialog.btn_ok->setText(QStringLiteral("Create"));
    dialog.in_name->setVisible(true);
    dialog.lbl_new->setWordWrap(false);
    dialog.lbl_new->setText(QStringLiteral("New Group Name:"));
    // The label ends left of the edit and stands level with it, however wide
    // the toolkit's font makes it.
    dialog.lbl_new->adjustSize();
    const QRect edit = dialog.in_name->geometry();
    dialog.lbl_new->move(std::max(0, std::min(16, edit.left() - 4 - dialog.lbl_new->width())),
                         edit.center().y() - dialog.lbl_new->height() / 2);
    // Typing goes into the name, whichever button had the focus when the
    // dialog was last left.
    dialog.in_name->setFocus(Qt::OtherFocusReason);
    Form2->show();
    Form2->activateWindow();
}

void TForm1::btn_deleteClick()
{
    std::uint32_t group = 0;
    if (!SelectedGroup(group))
        return;
    Ui::FormAdditional &dialog = *Form2->ui;
    dialog.in_name->setVisible(false);
    dialog.btn_ok->setEnabled(true);
    dialog.btn_ok->setText(QStringLiteral("Delete"));
    // The dialog keeps its size: a long question wraps within it.
    dialog.lbl_new->setWordWrap(true);
    dialog.lbl_new->setGeometry(16, 2, Form2->width() - 32, 36);
    dialog.lbl_new->setText(QStringLiteral("Do you really want to delete ") + FromTable(GetGroupName(group)) +
                            QStringLiteral("?"));
    Form2->show();
    Form2->activateWindow();
}

void TForm1::editor_massSelectCell(int col, int row)
{
    SelectedCol = col;
    SelectedRow = row;
    selectedGrid_ = ui->editor_mass;
    CellBackup = ui->editor_mass->Cell(SelectedCol, SelectedRow);
}

void TForm1::editor_massEditingDone()
{
    StringGrid *grid = ui->editor_mass;
    if (SelectedRow == 0 || selectedGrid_ != grid || SelectedCol != 1 || !grid->ValidCell(SelectedCol, SelectedRow))
        return; // no Value cell of this grid remembered
    const QString text = grid->Cell(SelectedCol, SelectedRow);
    float value = 0.0f;
    if (TryTextToValue(ToTable(text), value))
        CellBackup = text; // kept as typed: nothing is stored until a button is pressed
    else
        grid->SetCell(SelectedCol, SelectedRow, CellBackup);
}

void TForm1::MassEdit(int row, bool multiply)
{
    const auto kind = static_cast<ValueKind>(row - 1);
    const std::string text = ToTable(ui->editor_mass->Cell(1, row));
    // All or nothing: a text that is no number, or a value that would overflow
    // for any group, throws before anything changed.
    if (multiply)
        MultiplyAll(Table(), kind, text);
    else
        SetAll(Table(), kind, text);
    if (GetGroupCount() > 0)
        SetModified(true);
    dd_groupChange();
}

void TForm1::btn_objDest_setClick() { MassEdit(1, false); }
void TForm1::btn_objDest_multClick() { MassEdit(1, true); }
void TForm1::btn_success_setClick() { MassEdit(2, false); }
void TForm1::btn_success_multClick() { MassEdit(2, true); }
void TForm1::btn_failure_setClick() { MassEdit(3, false); }
void TForm1::btn_failure_multClick() { MassEdit(3, true); }
void TForm1::btn_abort_setClick() { MassEdit(4, false); }
void TForm1::btn_abort_multClick() { MassEdit(4, true); }
void TForm1::btn_empathy_setClick() { MassEdit(5, false); }
void TForm1::btn_empathy_multClick() { MassEdit(5, true); }

QString TForm1::DocumentationUrl() { return DocumentationUrl(QCoreApplication::applicationDirPath()); }

QString TForm1::DocumentationUrl(const QString &programDir)
{
    const QDir dir(programDir);
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral(VARNOLETH_DOCDIR_FROM_BINDIR "/README.md")));
    const QString beside = dir.filePath(QStringLiteral("README.md"));
    return QUrl::fromLocalFile(!QFile::exists(installed) && QFile::exists(beside) ? beside : installed).toString();
}

QString TForm1::ToolkitUrl() { return QStringLiteral("https://www.qt.io/"); }

void TForm1::lbl_linkClick() { QDesktopServices::openUrl(QUrl(DocumentationUrl())); }

void TForm1::lbl_link1Click() { QDesktopServices::openUrl(QUrl(ToolkitUrl())); }
