#include "FormAdditional.h"

#include "ui_FormAdditional.h"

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
    setFixedSize(248, 86);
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
    const bool taken = NameTaken(Table(), name);
    ui->btn_ok->setEnabled(!taken);
    ui->btn_ok->setText(taken ? QStringLiteral("Name Used") : QStringLiteral("Create"));
}

void TForm2::in_nameEditingDone() {}

void TForm2::btn_okClick()
{
    // The dialog hides before the main window applies the answer: the
    // window's refresh can fail (a product beyond a single), and no second
    // OK may repeat the change meanwhile.
    if (!ui->in_name->isHidden()) {
        const QString name = ui->in_name->text();
        ui->in_name->clear();
        hide();
        emit NameConfirmed(name);
        return;
    }
    hide();
    emit DeleteConfirmed();
}

void TForm2::AskNewName()
{
    ui->btn_ok->setEnabled(false);
    ui->btn_ok->setText(QStringLiteral("Create"));
    ui->in_name->setVisible(true);
    ui->lbl_new->setWordWrap(false);
    ui->lbl_new->setText(QStringLiteral("New Group Name:"));
    // The label ends left of the edit and stands level with it, however wide
    // the toolkit's font makes it.
    ui->lbl_new->adjustSize();
    const QRect edit = ui->in_name->geometry();
    ui->lbl_new->move(std::max(0, std::min(16, edit.left() - 4 - ui->lbl_new->width())),
                      edit.center().y() - ui->lbl_new->height() / 2);
    // Typing goes into the name, whichever button had the focus when the
    // dialog was last left.
    ui->in_name->setFocus(Qt::OtherFocusReason);
    show();
    activateWindow();
}

void TForm2::AskDelete(const QString &name)
{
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
