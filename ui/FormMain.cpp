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

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(new Ui::FormMain)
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
}

TForm1::~TForm1()
{
    DisconnectHandlers(this);
    delete ui;
}

template <typename Handler>
void TForm1::Guarded(Handler &&handler)
{
    RunGuarded(this, this, std::forward<Handler>(handler));
}

void TForm1::ReportError(const QString &message) { ReportHandlerError(this, this, message); }

void TForm1::Connect()
{
    auto on = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(ui->btn_load, &QPushButton::clicked, &TForm1::btn_loadClick);
    on(ui->btn_save, &QPushButton::clicked, &TForm1::btn_saveClick);
    on(ui->dd_group, &CompletingComboBox::Changed, &TForm1::dd_groupChange);
    on(ui->editor_single, &StringGrid::EditingDone, &TForm1::editor_singleEditingDone);
    on(ui->lbl_link, &LinkLabel::Clicked, &TForm1::lbl_linkClick);
    on(ui->lbl_link1, &LinkLabel::Clicked, &TForm1::lbl_link1Click);
    connect(ui->editor_single, &StringGrid::SelectCell, this,
            [this](int col, int row) { Guarded([&] { editor_singleSelectCell(col, row); }); });
    connect(ui->editor_single, &StringGrid::EditingStarted, this,
            [this](int col, int row) { RememberEditedCell(ui->editor_single, col, row); });
    on(ui->btn_add, &QPushButton::clicked, &TForm1::btn_addClick);
    on(ui->btn_delete, &QPushButton::clicked, &TForm1::btn_deleteClick);
    on(ui->editor_mass, &StringGrid::EditingDone, &TForm1::editor_massEditingDone);
    connect(ui->editor_mass, &StringGrid::SelectCell, this,
            [this](int col, int row) { Guarded([&] { editor_massSelectCell(col, row); }); });
    connect(ui->editor_mass, &StringGrid::EditingStarted, this,
            [this](int col, int row) { RememberEditedCell(ui->editor_mass, col, row); });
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
    StringGrid *single = ui->editor_single;
    single->SetColWidth(0, 160);
    single->SetColWidth(1, single->width() - single->ColWidth(0) - 21);
    StringGrid *changes = ui->editor_changes;
    changes->SetColWidth(0, 96);
    changes->SetColWidth(1, changes->width() - changes->ColWidth(0) - 21);
    StringGrid *mass = ui->editor_mass;
    mass->SetColWidth(0, 160);
    mass->SetColWidth(1, mass->width() - mass->ColWidth(0));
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
    CommitPendingEdits();
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    FormClose();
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

bool TForm1::SaveWithDialog()
{
    save_empathy.InitialDir = open_empathy.InitialDir;
    if (!save_empathy.Execute(this))
        return false;
    try {
        SaveEmpathyFile(QFile::encodeName(save_empathy.FileName).toStdString());
    } catch (const std::exception &e) {
        ReportError(QString::fromStdString(e.what()));
        return false;
    }
    SetModified(false);
    return true;
}

void TForm1::btn_loadClick()
{
    CommitPendingEdits();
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

void TForm1::btn_saveClick()
{
    CommitPendingEdits();
    SaveWithDialog();
}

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
    if (position < 0 || position >= ui->dd_group->count())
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
    // An editor can open on the grid's current cell after the other grid took
    // the remembered cell; the commit must concern the cell being edited.
    if (selectedGrid_ == grid && SelectedCol == col && SelectedRow == row)
        return;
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
    if (!SelectedGroup(g))
        return;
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
    dialog.lbl_new->move(16, 15);
    dialog.lbl_new->adjustSize();
    Form2->show();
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
    CommitPendingEdits();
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
