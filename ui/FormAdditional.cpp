#include "FormAdditional.h"

#include "ui_FormAdditional.h"

#include "FileStructure.h"
#include "FormMain.h"
#include "HandlerGuard.h"
#include "TableText.h"
#include "ui_FormMain.h"

#include <QStyle>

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

std::string TForm2::CleanName(const QString &typed)
{
    // Trims characters up to 32 from both ends of the typed text.
    qsizetype begin = 0, end = typed.size();
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    std::string name = ToTable(typed.mid(begin, end - begin));
    for (char &c : name) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!keep)
            c = '_';
    }
    return name;
}

void TForm2::in_nameChange()
{
    const QString cleaned = FromTable(CleanName(ui->in_name->text()));
    if (cleaned != ui->in_name->text()) {
        const QSignalBlocker quiet(ui->in_name); // the cleaned text needs no second cleaning
        ui->in_name->setText(cleaned);
    }
    if (cleaned.isEmpty()) {
        ui->btn_ok->setEnabled(false); // the caption stays as it was
        return;
    }
    const std::string name = ToTable(cleaned);
    bool taken = false;
    for (std::uint32_t i = 0, n = GetGroupCount(); i < n && !taken; ++i)
        taken = GetGroupName(i) == name;
    ui->btn_ok->setEnabled(!taken);
    ui->btn_ok->setText(taken ? QStringLiteral("Name Used") : QStringLiteral("Create"));
}

void TForm2::in_nameEditingDone() {}

void TForm2::btn_okClick()
{
    // The table changes first, then the dialog hides, and only then does the
    // main window refresh: a refresh can fail (a product beyond a single), and
    // by then the change is marked for saving and no second OK can repeat it.
    if (!ui->in_name->isHidden()) {
        AddGroup(ToTable(ui->in_name->text()));
        Form1->MarkModified();
        ui->in_name->clear();
        hide();
        Form1->AddToIndexTable();
        Form1->dd_groupReload();
        Form1->ui->dd_group->SetListPosition(Form1->ui->dd_group->count() - 1);
        Form1->dd_groupChange();
        return;
    }
    std::uint32_t group = 0;
    if (!Form1->SelectedGroup(group)) {
        hide();
        return;
    }
    const int position = Form1->ui->dd_group->ListPosition();
    SetGroupName(group, std::string());
    Form1->MarkModified();
    hide();
    Form1->RemoveFromIndexTable(static_cast<std::uint32_t>(position));
    Form1->dd_groupReload();
    Form1->ui->dd_group->SetListPosition(0);
    Form1->dd_groupChange();
}

void TForm2::btn_cancelClick() { hide(); }
