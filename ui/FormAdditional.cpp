#include "FormAdditional.h"

#include "ui_FormAdditional.h"

#include "CompletingComboBox.h"
#include "table/GroupNames.h"
#include "table/GroupTable.h"
#include "FormMain.h"
#include "HandlerGuard.h"
#include "TableText.h"

#include <QStyle>

#include <algorithm>

using namespace varnoleth;

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : QDialog(parent), ui(new Ui::FormAdditional)
{
    ui->setupUi(this);
    // A small tool window: title bar with system menu and minimise, no maximise.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ShowLikeRow(false); // until asked for a new group
    ui->btn_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->btn_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    connect(ui->in_name, &QLineEdit::textChanged, this, [this] { Guarded([this] { in_nameChange(); }); });
    connect(ui->in_name, &QLineEdit::editingFinished, this, [this] { in_nameEditingDone(); });
    connect(ui->btn_ok, &QPushButton::clicked, this, [this] { Guarded([this] { btn_okClick(); }); });
    connect(ui->btn_cancel, &QPushButton::clicked, this, [this] { btn_cancelClick(); });
}

TForm2::~TForm2()
{
    DisconnectHandlers(this);
    delete ui;
}

template <typename Handler>
void TForm2::Guarded(Handler &&handler)
{
    if (Form1 != nullptr)
        Form1->RunCommand(std::forward<Handler>(handler));
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    FormHide();
}

void TForm2::FormShow()
{
    if (Form1 == nullptr)
        return;
    move(Form1->geometry().center() - rect().center()); // centred over the main window
    Form1->setEnabled(false);
}

void TForm2::FormHide()
{
    if (Form1 == nullptr)
        return;
    Form1->setEnabled(true);
    // The keyboard goes back to the main window, also where no window
    // manager hands it back.
    if (Form1->isVisible())
        Form1->activateWindow();
}

void TForm2::in_nameChange()
{
    const std::string name = CleanGroupName(ui->in_name->text().toStdString());
    const QString cleaned = FromTable(name);
    if (cleaned != ui->in_name->text()) {
        const QSignalBlocker quiet(ui->in_name); // the cleaned text needs no second cleaning
        ui->in_name->setText(cleaned);
    }
    if (cleaned.isEmpty()) {
        ui->btn_ok->setEnabled(false); // the caption stays as it was
        return;
    }
    // A name in another case is taken as well: a person reads it as the
    // same group. A group's own name is taken too (renaming it so changes
    // nothing), but not in another case.
    const bool taken = NameTaken(Table(), name, purpose_ == Purpose::Rename ? renamed_ : std::nullopt);
    ui->btn_ok->setEnabled(!taken);
    ui->btn_ok->setText(taken ? QStringLiteral("Name Used") : FreeCaption());
}

QString TForm2::FreeCaption() const
{
    return purpose_ == Purpose::Rename ? QStringLiteral("Rename") : QStringLiteral("Create");
}

void TForm2::in_nameEditingDone() {}

void TForm2::btn_okClick()
{
    // The dialog hides before the main window applies the answer: the
    // window's refresh can fail (a product beyond a single), and no second
    // OK may repeat the change meanwhile.
    switch (purpose_) {
    case Purpose::Add: {
        const QString name = ui->in_name->text();
        std::optional<std::uint32_t> like;
        if (const int position = ui->dd_like->ListPosition(); position > 0)
            like = ui->dd_like->itemData(position).value<std::uint32_t>();
        ui->in_name->clear();
        hide();
        emit NameConfirmed(name, like);
        return;
    }
    case Purpose::Rename: {
        const QString name = ui->in_name->text();
        ui->in_name->clear();
        hide();
        emit RenameConfirmed(name);
        return;
    }
    case Purpose::Delete:
        hide();
        emit DeleteConfirmed();
        return;
    }
}

void TForm2::ShowNameEdit(const QString &caption)
{
    ui->in_name->setVisible(true);
    ui->lbl_new->setWordWrap(false);
    ui->lbl_new->setText(caption);
    // The label ends left of the edit and stands level with it, however wide
    // the toolkit's font makes it.
    ui->lbl_new->adjustSize();
    const QRect edit = ui->in_name->geometry();
    ui->lbl_new->move(std::max(0, std::min(16, edit.left() - 4 - ui->lbl_new->width())),
                      edit.center().y() - ui->lbl_new->height() / 2);
    // Typing goes into the name, whichever button had the focus when the
    // dialog was last left.
    ui->in_name->setFocus(Qt::OtherFocusReason);
}

void TForm2::ShowLikeRow(bool shown)
{
    constexpr int RowHeight = 32; // the row's edit and the room below it
    ui->lbl_like->setVisible(shown);
    ui->dd_like->setVisible(shown);
    const int buttons = ui->in_name->y() + RowHeight * (shown ? 2 : 1);
    ui->btn_ok->move(ui->btn_ok->x(), buttons);
    ui->btn_cancel->move(ui->btn_cancel->x(), buttons);
    setFixedSize(248, shown ? 118 : 86);
}

void TForm2::AskNewName(const std::function<QString(std::uint32_t group)> &labelOf)
{
    if (purpose_ == Purpose::Rename) {
        const QSignalBlocker quiet(ui->in_name); // a name typed before and cancelled is kept
        ui->in_name->setText(typedName_);
    }
    purpose_ = Purpose::Add;
    ui->btn_ok->setEnabled(false);
    ui->btn_ok->setText(QStringLiteral("Create"));
    ShowLikeRow(true);
    // "(none)" adds a group of zeros; any named group of the table now can
    // be copied, typed or picked as in the group box.
    CompletingComboBox *like = ui->dd_like;
    like->ClearEntries();
    like->AddEntry(QStringLiteral("(none)"));
    for (const std::uint32_t group : NamedGroupIndexes(Table())) {
        like->AddEntry(GroupText(group));
        like->setItemData(like->count() - 1, QVariant::fromValue(group));
        if (labelOf)
            like->SetEntryLabel(like->count() - 1, labelOf(group));
    }
    like->SetListPosition(0);
    // The label ends left of the box, as the name's does.
    ui->lbl_like->adjustSize();
    const QRect box = like->geometry();
    ui->lbl_like->move(std::max(0, std::min(16, box.left() - 4 - ui->lbl_like->width())),
                       box.center().y() - ui->lbl_like->height() / 2);
    ShowNameEdit(QStringLiteral("New Group Name:"));
    show();
    activateWindow();
}

void TForm2::AskRename(const QString &name, std::optional<std::uint32_t> group)
{
    if (purpose_ == Purpose::Add)
        typedName_ = ui->in_name->text();
    purpose_ = Purpose::Rename;
    renamed_ = group;
    ShowLikeRow(false);
    {
        const QSignalBlocker quiet(ui->in_name); // the old name is no answer yet
        ui->in_name->setText(name);
    }
    ui->btn_ok->setEnabled(false);
    ui->btn_ok->setText(QStringLiteral("Rename"));
    ShowNameEdit(QStringLiteral("New Name:"));
    ui->in_name->selectAll(); // typing replaces it
    show();
    activateWindow();
}

void TForm2::AskDelete(const QString &name)
{
    purpose_ = Purpose::Delete;
    ShowLikeRow(false);
    ui->in_name->setVisible(false);
    ui->btn_ok->setEnabled(true);
    ui->btn_ok->setText(QStringLiteral("Delete"));
    // The dialog keeps its size: a long question wraps within it.
    ui->lbl_new->setWordWrap(true);
    ui->lbl_new->setGeometry(16, 2, width() - 32, 36);
    ui->lbl_new->setText(QStringLiteral("Do you really want to delete ") + name + QStringLiteral("?"));
    show();
    activateWindow();
}

void TForm2::btn_cancelClick() { hide(); }
