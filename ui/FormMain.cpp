#include "FormMain.h"

#include "ui_FormMain.h"

#include "EditPages.h"
#include "FileChoices.h"
#include "FileDrops.h"
#include "FindingsPanel.h"
#include "FormAdditional.h"
#include "GroupNameAnswers.h"
#include "HandlerGuard.h"
#include "HelpPage.h"
#include "LabelsInWindow.h"
#include "Locale.h"
#include "MainKeys.h"
#include "NoticeLine.h"
#include "RelationsWindow.h"
#include "ScreenFit.h"
#include "StringGrid.h"
#include "TableText.h"
#include "base/DataErrors.h"
#include "numbers/NumberText.h"
#include "numbers/TypedNumber.h"
#include "table/GroupTable.h"
#include "table/ReputationChange.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QLineEdit>
#include <QShowEvent>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace varnoleth;

TForm1 *Form1 = nullptr;

namespace {

const QString Self = QStringLiteral("<<SELF>>");
// A change per destroyed object beyond the range of a single.
const QString Overflow = QStringLiteral("overflow");

constexpr int FixedWidth = 510;

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormMain), open_empathy(EmpathyOpenDialog()), save_empathy(EmpathySaveDialog()),
      reports_(this, [this] { CommitPendingEdits(); })
{
    ui->setupUi(this);
    SetUpEditPages(*ui);
    ui->page_mass->setEnabled(false);
    // What a refused number was, told under its grid.
    const EditNotices notices = AddEditNotices(*ui);
    singleNotice_ = notices.single;
    massNotice_ = notices.mass;

    // What the reader noticed in the file last loaded, under the pages.
    findings_ = new FindingsPanel(this);
    findings_->setObjectName(QStringLiteral("findings"));
    connect(findings_, &FindingsPanel::Toggled, this, &TForm1::FindingsToggled);
    connect(findings_, &FindingsPanel::Activated, this,
            [this](const Finding &finding) { RunCommand([&] { ShowFinding(finding); }); });
    setTabOrder(ui->btn_empathy_mult, findings_->List());

    setFixedWidth(FixedWidth); // the height stays free
    // A file dropped anywhere on the window is opened, also over the group
    // box, whose text would otherwise take the file's address.
    new FileDrops(this, [this](const QString &path) { OpenFile(path); });
    ui->dd_group->lineEdit()->setAcceptDrops(false);
    CreateShortcuts();
    nameAnswers_ = new GroupNameAnswers(
        this, document_, [this](const std::function<void()> &command) { RunCommand(command); },
        [this]() -> std::optional<std::uint32_t> {
            std::uint32_t group = 0;
            return SelectedGroup(group) ? std::optional(group) : std::nullopt;
        });
    UpdateTitle();
    UpdateHistoryButtons();
    Connect();
    FormCreate();
    FitLayout();
    RestoreLabels(labels_, *singleNotice_);
}

TForm1::~TForm1()
{
    DisconnectHandlers(this);
    delete relations_.data(); // while the document it shows is still there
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
                [this, selectCell](int col, int row) { reports_.RunHeld([&] { (this->*selectCell)(col, row); }); });
        connect(grid, &StringGrid::EditingStarted, this, [this, grid](int col, int row) {
            reports_.RunHeld([&] { RememberEditedCell(grid, col, row); });
        });
        connect(grid, &StringGrid::EditingDone, this,
                [this, editingDone] { reports_.RunHeld([&] { (this->*editingDone)(); }); });
    };
    inGrid(ui->editor_single, &TForm1::editor_singleSelectCell, &TForm1::editor_singleEditingDone);
    inGrid(ui->editor_mass, &TForm1::editor_massSelectCell, &TForm1::editor_massEditingDone);
    // The buttons, each a command.
    const std::pair<QAbstractButton *, void (TForm1::*)()> clicks[] = {
        {ui->btn_load, &TForm1::btn_loadClick},           {ui->btn_save, &TForm1::btn_saveClick},
        {ui->btn_undo, &TForm1::btn_undoClick},           {ui->btn_redo, &TForm1::btn_redoClick},
        {ui->btn_relations, &TForm1::btn_relationsClick}, {ui->btn_add, &TForm1::btn_addClick},
        {ui->btn_delete, &TForm1::btn_deleteClick},       {ui->btn_rename, &TForm1::btn_renameClick},
    };
    for (const auto &[button, handler] : clicks)
        on(button, &QAbstractButton::clicked, handler);
    // The Mass Edit buttons take the number of a Value cell still being
    // edited, and run nothing while it is refused. A click leaves the
    // keyboard in that cell, so that it stays in edit; Tab still reaches them.
    const std::pair<QAbstractButton *, void (TForm1::*)()> massClicks[] = {
        {ui->btn_objDest_set, &TForm1::btn_objDest_setClick}, {ui->btn_objDest_mult, &TForm1::btn_objDest_multClick},
        {ui->btn_success_set, &TForm1::btn_success_setClick}, {ui->btn_success_mult, &TForm1::btn_success_multClick},
        {ui->btn_failure_set, &TForm1::btn_failure_setClick}, {ui->btn_failure_mult, &TForm1::btn_failure_multClick},
        {ui->btn_abort_set, &TForm1::btn_abort_setClick},     {ui->btn_abort_mult, &TForm1::btn_abort_multClick},
        {ui->btn_empathy_set, &TForm1::btn_empathy_setClick}, {ui->btn_empathy_mult, &TForm1::btn_empathy_multClick},
    };
    for (const auto &[button, handler] : massClicks) {
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QAbstractButton::clicked, this, [this, handler] {
            reports_.RunCommand([&] {
                if (!MassEditorHoldsANumber())
                    return;
                CommitPendingEdits();
                (this->*handler)();
            });
        });
    }
    on(ui->dd_group, &CompletingComboBox::Changed, &TForm1::dd_groupChange);
    on(ui->lbl_link, &LinkLabel::Clicked, &TForm1::lbl_linkClick);
    on(ui->lbl_link1, &LinkLabel::Clicked, &TForm1::lbl_link1Click);
    auto *labelsMenu = new QMenu(ui->btn_labels);
    on(labelsMenu->addAction(QStringLiteral("Load Labels File…")), &QAction::triggered, &TForm1::btn_labelsClick);
    on(labelsMenu->addAction(QStringLiteral("Clear Labels")), &QAction::triggered, &TForm1::ClearLabels);
    ui->btn_labels->setMenu(labelsMenu);
    connect(&labels_, &ShownLabels::Changed, this, [this] { reports_.RunHeld([this] { LabelsChanged(); }); });
    TipGroupKeys(*ui, labels_, IndexTable);
    // The document tells what changed, whoever changed it; the window's
    // refresh may fail (a product beyond a single), and is reported then.
    connect(&document_, &EmpathyDocument::Changed, this,
            [this](const ChangedPlace &place) { reports_.RunHeld([&] { DocumentChanged(place); }); });
    connect(&document_, &EmpathyDocument::Reset, this, [this] { reports_.RunHeld([&] { DocumentReset(); }); });
    connect(&document_, &EmpathyDocument::FileStateChanged, this, &TForm1::UpdateTitle);
    connect(&document_, &EmpathyDocument::HistoryChanged, this, &TForm1::UpdateHistoryButtons);
}

void TForm1::CreateShortcuts()
{
    // Window-wide keys, each a command like a click; closing asks about
    // unsaved changes itself.
    auto command = [this](void (TForm1::*handler)()) {
        return [this, handler] { RunCommand([&] { (this->*handler)(); }); };
    };
    keys_ = std::make_unique<MainKeys>(
        this, *ui,
        MainCommands{command(&TForm1::btn_loadClick), command(&TForm1::btn_saveClick), command(&TForm1::btn_undoClick),
                     command(&TForm1::btn_redoClick), command(&TForm1::ShowHelpPage),
                     command(&TForm1::btn_relationsClick), [this] { close(); }, command(&TForm1::btn_renameClick),
                     command(&TForm1::btn_labelsClick)});
}

void TForm1::UpdateTitle() { CaptionFile(this, document_.FileName(), document_.IsModified()); }

void TForm1::UpdateHistoryButtons()
{
    keys_->ShowHistory(document_.History());
    setWindowModified(document_.IsModified());
}

void TForm1::FormCreate()
{
    // Numbers always use the full stop (the core knows no other); only the
    // digit-grouping character follows the locale.
    ApplySystemDigitGrouping();
    FitEditColumns(*ui);
}

void TForm1::FitLayout()
{
    LayOutHelpPage(*ui, FixedWidth);
    LayOutMassEditPage(*ui, *massNotice_);
    // Centred on the screen, inside its available area: on a small or scaled
    // screen the height shrinks (the grids scroll).
    placement_.PlaceAtStart();
}

void TForm1::FormResize()
{
    if (width() != FixedWidth)
        resize(FixedWidth, height());
    // The page control fills the window below the band of the two file
    // buttons, down to the findings while they show under it (at most a
    // third of it).
    const int top = ui->pageControl->y();
    const int below = std::max(height() - top, 0);
    const int panel = findings_->InWindow() ? std::min(findings_->PreferredHeight(), below / 3) : 0;
    ui->pageControl->setGeometry(0, top, width(), below - panel);
    if (findings_->InWindow())
        findings_->setGeometry(0, height() - panel, width(), panel);
}

void TForm1::FindingsToggled(bool shown)
{
    // The window grows for the findings as far as the screen has room, so
    // that they cover none of the work, and gives that room back after (and
    // while they float in a window of their own).
    if (shown)
        placement_.Grow(findings_->PreferredHeight());
    else
        placement_.GiveBack();
    FormResize();
}

void TForm1::ShowFinding(const Finding &finding)
{
    // The finding's group, and the row of the value its line sets, as after
    // a change to that value.
    if (finding.group == NoFindingGroup || ListPositionOf(finding.group) < 0)
        return; // above the first section, or the group is not listed
    ShowChange(FindingPlace(finding));
}

void TForm1::FormClose()
{
    // The table, its history and its name go; the window shows the empty table.
    document_.Close();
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
    const bool close = files_.MaybeSave();
    reports_.SetClosing(false);
    if (!close) {
        event->ignore();
        return;
    }
    if (Form2 != nullptr)
        Form2->hide(); // nothing may act on the emptied table
    if (relations_ != nullptr)
        relations_->hide(); // it would keep the program running
    FormClose();
    event->accept();
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        placement_.Shown(); // moved inside the screen once framed
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        ApplySystemDigitGrouping();
}

void TForm1::CommitPendingEdits()
{
    ui->editor_single->CommitPendingEdit();
    ui->editor_mass->CommitPendingEdit();
}

void TForm1::btn_loadClick()
{
    if (files_.MaybeSave() && open_empathy.Execute(this))
        files_.Load(open_empathy.FileName);
}

void TForm1::btn_saveClick() { files_.SaveWithDialog(); }

void TForm1::OpenFile(const QString &path)
{
    RunCommand([&] {
        if (files_.MaybeSave())
            files_.Load(path);
    });
}

void TForm1::btn_undoClick() { document_.Undo(); }

void TForm1::btn_redoClick() { document_.Redo(); }

void TForm1::DocumentChanged(const ChangedPlace &place)
{
    if (place.formerName && place.group)
        labels_.FollowRename(*place.formerName, *place.group); // a label stays with its group
    if (place.how == ChangedPlace::How::Done && !place.groups) {
        // The group shown shows its values as they now are, and a change per
        // destroyed object the step took beyond a single is reported.
        const std::optional<std::uint32_t> shownBefore = changesShown_;
        const std::vector<std::uint32_t> before = overflowing_;
        dd_groupChange();
        TellNewOverflows(shownBefore, before);
    } else {
        ShowChange(place);
    }
}

void TForm1::DocumentReset()
{
    // A new file (or none, once closed): no refused number is told any more,
    // and the findings are the new file's, shown before the refresh, which
    // can fail (a product beyond a single).
    singleNotice_->Clear();
    massNotice_->Clear();
    ResetMassValues(*ui); // numbers typed for another file
    if (selectedGrid_ == ui->editor_mass && ui->editor_mass->ValidCell(SelectedCol, SelectedRow))
        CellBackup = ui->editor_mass->Cell(SelectedCol, SelectedRow);
    findings_->Show(document_.Findings(), document_.FileName());
    dd_groupReload();
    ui->dd_group->SetListPosition(0);
    dd_groupChange();
    // Names the new table lacks, when the labels file is for it at all: a
    // labels file of another mod is no matter of this one.
    if (labels_.NamesAnyGroup())
        TellLabelProblems(labels_, *singleNotice_);
}

void TForm1::btn_labelsClick()
{
    if (const QString file = ChooseLabelsFile(this, labels_, open_empathy.InitialDir); !file.isEmpty())
        labels_.Load(file);
}

void TForm1::ClearLabels() { labels_.Clear(); }

void TForm1::LabelsChanged()
{
    LabelGroupList(*ui->dd_group, labels_, IndexTable);
    ui->btn_labels->setToolTip(LabelsButtonTip(labels_));
    if (relations_ != nullptr)
        relations_->SetLabels([this](std::uint32_t group) { return labels_.LabelOf(group); });
    singleNotice_->Clear();
    TellLabelProblems(labels_, *singleNotice_);
}

void TForm1::ShowChange(const ChangedPlace &place)
{
    if (place.groups) {
        std::optional<std::uint32_t> show = place.group;
        if (std::uint32_t selected = 0; !show && place.keepSelection && SelectedGroup(selected))
            show = selected;
        ListGroups(place);
        const int position = show ? ListPositionOf(*show) : -1;
        ui->dd_group->SetListPosition(position >= 0 ? position : 0);
    } else if (place.group) {
        if (const int position = ListPositionOf(*place.group); position >= 0)
            ui->dd_group->SetListPosition(position);
    }
    // A change of one group shows on the Single Edit page; a Mass Edit's
    // page stays.
    if (place.group)
        ui->pageControl->setCurrentWidget(ui->page_single);
    dd_groupChange();
    // One cell is current and selected, the first the step changed, and no
    // cell of the changes grid is, which would read as the one changed.
    ui->editor_changes->selectionModel()->clear();
    ShowValueCell(*ui->editor_single, ChangedRow(place));
}

int TForm1::ChangedRow(const ChangedPlace &place) const
{
    StringGrid *grid = ui->editor_single;
    if (!place.kind) {
        // No value named (a group added, deleted or renamed): the cell
        // current stays, else the group's first value.
        const QModelIndex current = grid->currentIndex();
        return current.isValid() && current.column() == 1 ? current.row() + 1 : EditRows::OfKind(ValueKinds[0].kind);
    }
    if (*place.kind != ValueKind::Empathy)
        return EditRows::OfKind(*place.kind);
    if (place.group) {
        const int position = ListPositionOf(place.towards);
        return position >= 0 ? EditRows::OfRate(position) : -1;
    }
    // The rates of every group: the first rate the group shown has, its
    // rate towards itself aside.
    std::uint32_t shown = 0;
    if (!SelectedGroup(shown))
        return -1;
    for (int p = 0; p < ui->dd_group->count(); ++p) {
        if (IndexTable[static_cast<std::size_t>(p)] != shown)
            return EditRows::OfRate(p);
    }
    return -1;
}

void TForm1::ListGroups(const ChangedPlace &place)
{
    if (place.listed && *place.listed + 1 == GetGroupCount() && ListPositionOf(*place.listed) < 0)
        AddToIndexTable();
    else if (const int position = place.unlisted ? ListPositionOf(*place.unlisted) : -1; position >= 0)
        RemoveFromIndexTable(static_cast<std::uint32_t>(position));
    else
        dd_groupReload();
}

int TForm1::ListPositionOf(std::uint32_t group) const
{
    const int n = ui->dd_group->count();
    for (int p = 0; p < n && static_cast<std::size_t>(p) < IndexTable.size(); ++p) {
        if (IndexTable[static_cast<std::size_t>(p)] == group)
            return p;
    }
    return -1;
}

void TForm1::ShowHelpPage() { ui->pageControl->setCurrentWidget(ui->page_help); }

void TForm1::btn_relationsClick()
{
    if (relations_ == nullptr) {
        relations_ = new RelationsWindow(this, document_);
        // Its one link to this window: a group reached there is selected
        // here, it orders "By row of" the group shown here, and its rates are
        // mirrored as this window's option says. Saving works from there too.
        connect(relations_, &RelationsWindow::GroupActivated, this, &TForm1::SelectGroup);
        connect(this, &TForm1::GroupShown, relations_, &RelationsWindow::SetSelectedGroup);
        connect(ui->cb_syncronize, &QCheckBox::toggled, relations_, &RelationsWindow::SetMirrorRates);
        relations_->SetMirrorRates(ui->cb_syncronize->isChecked());
        relations_->addAction(keys_->Save());
        relations_->SetLabels([this](std::uint32_t group) { return labels_.LabelOf(group); });
    }
    if (std::uint32_t group = 0; SelectedGroup(group))
        relations_->SetSelectedGroup(group);
    relations_->show();
    relations_->raise();
    relations_->activateWindow();
}

bool TForm1::SelectGroup(std::uint32_t group)
{
    bool listed = false;
    RunCommand([&] {
        const int position = ListPositionOf(group);
        if (position < 0)
            return;
        listed = true;
        ui->dd_group->SetListPosition(position);
        dd_groupChange();
    });
    return listed;
}

void TForm1::dd_groupReload()
{
    ui->dd_group->ClearEntries();
    const std::vector<std::uint32_t> named = NamedGroupIndexes(Table());
    IndexTable.assign(GetGroupCount(), 0);
    std::copy(named.begin(), named.end(), IndexTable.begin());
    QStringList names;
    names.reserve(static_cast<qsizetype>(named.size()));
    for (const std::uint32_t group : named)
        names.append(GroupText(group));
    ui->dd_group->addItems(names);
    ui->dd_group->SetListPosition(-1);
    ui->dd_group->setEditText(QString());
    Editor_SingleKeysReload();
    Editor_ChangesKeysReload();
    EnableListCommands();
    LabelGroupList(*ui->dd_group, labels_, IndexTable);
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
    emit GroupShown(group);
    Editor_SingleValuesReload(group);
    Editor_ChangesValuesReload(group);
}

void TForm1::AddToIndexTable()
{
    // The group appended last joins the list at its end: its entry here, in
    // the box and a key row in each grid, while the rest stays as it is.
    const std::uint32_t count = GetGroupCount();
    const int n = ui->dd_group->count();
    if (IndexTable.size() < count)
        IndexTable.resize(2 * static_cast<std::size_t>(count), 0);
    IndexTable[static_cast<std::size_t>(n)] = count - 1;
    const QString name = GroupText(count - 1);
    ui->dd_group->AddEntry(name);
    if (n == 0) {
        Editor_SingleKeysReload(); // the event rows come with the first group
        Editor_ChangesKeysReload();
    } else {
        const std::pair<StringGrid *, int> keys[] = {{ui->editor_single, EditRows::OfRate(n)},
                                                     {ui->editor_changes, EditRows::OfChange(n)}};
        for (auto [grid, row] : keys) {
            grid->SetRowCount(row + 1);
            grid->SetCell(0, row, name);
        }
    }
    ui->dd_group->SetEntryLabel(n, labels_.LabelOf(count - 1));
    EnableListCommands();
}

void TForm1::RemoveFromIndexTable(std::uint32_t position)
{
    // The group listed at position leaves the list: its entry here, in the
    // box and its key rows; the entries after it move up by one.
    const int n = ui->dd_group->count();
    if (position >= static_cast<std::uint32_t>(n))
        return;
    if (IndexTable.size() >= 2 && position <= IndexTable.size() - 2)
        std::copy(IndexTable.begin() + position + 1, IndexTable.end(), IndexTable.begin() + position);
    const int p = static_cast<int>(position);
    ui->dd_group->RemoveEntry(p);
    if (n == 1) {
        Editor_SingleKeysReload(); // no group left: the header rows alone
        Editor_ChangesKeysReload();
    } else {
        ui->editor_single->RemoveRow(EditRows::OfRate(p));
        ui->editor_changes->RemoveRow(EditRows::OfChange(p));
    }
    EnableListCommands();
}

void TForm1::EnableListCommands()
{
    const bool any = ui->dd_group->count() > 0;
    ui->btn_delete->setEnabled(any);
    ui->btn_rename->setEnabled(any);
    ui->page_mass->setEnabled(any);
}

void TForm1::Editor_SingleKeysReload()
{
    StringGrid *grid = ui->editor_single;
    grid->SetRowCount(1);
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    grid->SetRowCount(EditRows::OfRate(n));
    StringGrid::Batch batch(*grid);
    for (std::size_t k = 0; k < EventKindCount; ++k)
        grid->SetCell(0, EditRows::OfKind(ValueKinds[k].kind), FromAscii(ValueKinds[k].name));
    for (int p = 0; p < n; ++p)
        grid->SetCell(0, EditRows::OfRate(p), ui->dd_group->itemText(p));
}

void TForm1::Editor_ChangesKeysReload()
{
    StringGrid *grid = ui->editor_changes;
    grid->SetRowCount(1);
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    grid->SetRowCount(EditRows::OfChange(n));
    StringGrid::Batch batch(*grid);
    for (int p = 0; p < n; ++p)
        grid->SetCell(0, EditRows::OfChange(p), ui->dd_group->itemText(p));
}

void TForm1::Editor_SingleValuesReload(std::uint32_t g)
{
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    StringGrid *grid = ui->editor_single;
    StringGrid::Batch batch(*grid);
    for (std::size_t k = 0; k < EventKindCount; ++k)
        grid->SetCell(1, EditRows::OfKind(ValueKinds[k].kind), ValueText(GetEvent(Table(), ValueKinds[k].kind, g)));
    for (int p = 0; p < n; ++p) {
        const std::uint32_t other = IndexTable[static_cast<std::size_t>(p)];
        grid->SetCell(1, EditRows::OfRate(p), other == g ? Self : ValueText(GetEmpathy(g, other)));
    }
}

void TForm1::Editor_ChangesValuesReload(std::uint32_t g)
{
    const int n = ui->dd_group->count();
    if (n == 0)
        return;
    // Every row shows its own change, or that it overflows; the others go on.
    changesShown_ = g;
    overflowing_.clear();
    StringGrid *grid = ui->editor_changes;
    StringGrid::Batch batch(*grid);
    for (int p = 0; p < n; ++p) {
        const std::uint32_t other = IndexTable[static_cast<std::size_t>(p)];
        if (const std::optional<float> change = ReputationChangeInRange(Table(), g, other)) {
            grid->SetCell(1, EditRows::OfChange(p), ValueText(*change));
        } else {
            grid->SetCell(1, EditRows::OfChange(p), Overflow);
            overflowing_.push_back(other);
        }
    }
}

void TForm1::TellNewOverflows(std::optional<std::uint32_t> shownBefore, const std::vector<std::uint32_t> &before)
{
    // A change that overflowed already was told by the step that made it:
    // each step tells only what it made overflow, once.
    std::vector<std::uint32_t> made;
    for (const std::uint32_t other : overflowing_) {
        if (shownBefore != changesShown_ || std::find(before.begin(), before.end(), other) == before.end())
            made.push_back(other);
    }
    if (made.empty() || !changesShown_)
        return;
    OverflowError error;
    error.SetDetail(ChangesOverflowDetail(Table(), *changesShown_, made));
    throw error;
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
    if (grid == ui->editor_single) {
        editor_singleSelectCell(col, row);
        // Typed over several selected values, the number goes to each of
        // them: the cells selected now, when the editor opens, since the
        // move that may end the edit selects anew before the commit.
        typedRows_.clear();
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        const bool amongSelected = std::any_of(selected.begin(), selected.end(), [&](const QModelIndex &cell) {
            return cell == grid->IndexOf(col, row);
        });
        for (const QModelIndex &cell : selected) {
            if (amongSelected && cell.column() == col)
                typedRows_.push_back(cell.row() + 1);
        }
        std::sort(typedRows_.begin(), typedRows_.end());
    } else {
        editor_massSelectCell(col, row);
    }
}

void TForm1::editor_singleEditingDone()
{
    StringGrid *grid = ui->editor_single;
    if (SelectedRow == 0 || selectedGrid_ != grid || !grid->ValidCell(SelectedCol, SelectedRow))
        return; // no cell of this grid remembered, or it is gone with a rebuild
    float value = 0.0f;
    if (!CellNumber(grid, singleNotice_, value))
        return;
    std::uint32_t g = 0;
    if (!SelectedGroup(g)) {
        // Nothing is stored, so nothing may look stored.
        grid->SetCell(SelectedCol, SelectedRow, CellBackup);
        return;
    }
    // Stored, the cell shows what is stored, as the refresh of the group
    // writes it (1e-7 is stored as what a save writes as 0).
    const QString number = grid->Cell(SelectedCol, SelectedRow).trimmed();
    if (typedRows_.size() > 1) {
        // Several values selected: each takes the number, in one step.
        std::vector<EmpathyDocument::ValueSpot> spots;
        for (const int row : std::exchange(typedRows_, {})) {
            if (EditRows::IsEvent(row))
                spots.push_back({EditRows::KindOf(row), 0});
            else if (const int p = EditRows::RatePosition(row); p >= 0 && p < ui->dd_group->count())
                spots.push_back({ValueKind::Empathy, IndexTable[static_cast<std::size_t>(p)]});
        }
        singleNotice_->Clear();
        document_.SetValues(g, spots, value, ui->cb_syncronize->isChecked(), number);
        CellBackup = grid->Cell(SelectedCol, SelectedRow);
        return;
    }
    if (EditRows::IsEvent(SelectedRow)) {
        singleNotice_->Clear();
        document_.SetValue(EditRows::KindOf(SelectedRow), g, value, number);
    } else if (const auto other = IndexTable[static_cast<std::size_t>(EditRows::RatePosition(SelectedRow))];
               other != g) {
        singleNotice_->Clear();
        document_.SetRate(g, other, value, ui->cb_syncronize->isChecked(), number);
    } else {
        // A rate towards itself is not edited here; the changes are still recomputed.
        grid->SetCell(SelectedCol, SelectedRow, CellBackup);
        singleNotice_->Tell(QStringLiteral("A group's rate towards itself is not edited here: a save drops it"));
        Editor_ChangesValuesReload(g);
    }
    CellBackup = grid->Cell(SelectedCol, SelectedRow);
}

void TForm1::btn_addClick()
{
    nameAnswers_->Listen(Form2);
    Form2->AskNewName([this](std::uint32_t group) { return labels_.LabelOf(group); });
}

void TForm1::btn_renameClick()
{
    std::uint32_t group = 0;
    if (!SelectedGroup(group))
        return;
    nameAnswers_->Listen(Form2);
    Form2->AskRename(GroupText(group), group);
}

void TForm1::btn_deleteClick()
{
    std::uint32_t group = 0;
    if (!SelectedGroup(group))
        return;
    nameAnswers_->Listen(Form2);
    Form2->AskDelete(GroupText(group));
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
    float value = 0.0f;
    if (CellNumber(grid, massNotice_, value)) {
        // Kept as typed: nothing is stored until a button is pressed.
        CellBackup = grid->Cell(SelectedCol, SelectedRow);
        massNotice_->Clear();
    }
}

bool TForm1::CellNumber(StringGrid *grid, NoticeLine *notice, float &value)
{
    const QString text = grid->Cell(SelectedCol, SelectedRow);
    if (TryTextToValue(TrimBlanks(ToTable(text)), value))
        return true;
    grid->SetCell(SelectedCol, SelectedRow, CellBackup);
    notice->Tell(FromTable(WhyNoNumber(ToTable(text))));
    return false;
}

bool TForm1::MassEditorHoldsANumber()
{
    auto *editor = qobject_cast<QLineEdit *>(ui->editor_mass->Editor());
    if (editor == nullptr)
        return true;
    float value = 0.0f;
    const std::string typed = ToTable(editor->text());
    if (TryTextToValue(TrimBlanks(typed), value))
        return true;
    // Refused: the cell stays in edit, as typed, with the keyboard in it.
    massNotice_->Tell(FromTable(WhyNoNumber(typed)));
    editor->setFocus(Qt::OtherFocusReason);
    return false;
}

void TForm1::MassEdit(ValueKind kind, bool multiply)
{
    // All or nothing: a text that is no number, or a value that would overflow
    // for any group, throws before anything changed. The selection stays.
    const QString typed = ui->editor_mass->Cell(1, EditRows::OfKind(kind));
    document_.MassEdit(kind, multiply, std::string(TrimBlanks(ToTable(typed))));
}

void TForm1::btn_objDest_setClick() { MassEdit(ValueKind::ObjectDestruction, false); }
void TForm1::btn_objDest_multClick() { MassEdit(ValueKind::ObjectDestruction, true); }
void TForm1::btn_success_setClick() { MassEdit(ValueKind::MissionSuccess, false); }
void TForm1::btn_success_multClick() { MassEdit(ValueKind::MissionSuccess, true); }
void TForm1::btn_failure_setClick() { MassEdit(ValueKind::MissionFailure, false); }
void TForm1::btn_failure_multClick() { MassEdit(ValueKind::MissionFailure, true); }
void TForm1::btn_abort_setClick() { MassEdit(ValueKind::MissionAbortion, false); }
void TForm1::btn_abort_multClick() { MassEdit(ValueKind::MissionAbortion, true); }
void TForm1::btn_empathy_setClick() { MassEdit(ValueKind::Empathy, false); }
void TForm1::btn_empathy_multClick() { MassEdit(ValueKind::Empathy, true); }

void TForm1::lbl_linkClick() { OpenHelpLink(*ui, DocumentationUrl()); }

void TForm1::lbl_link1Click() { OpenHelpLink(*ui, ToolkitUrl()); }
