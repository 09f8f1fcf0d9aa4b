#include "Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
Prompts g_standard;
Prompts *g_current = &g_standard;
} // namespace

std::string LocalPath(const QString &fileName) { return QFile::encodeName(fileName).toStdString(); }

bool FileDialog::Execute(QWidget *parent)
{
    if (!Prompts::Current().RunFileDialog(parent, *this))
        return false;
    InitialDir = QFileInfo(FileName).absolutePath();
    return true;
}

bool Prompts::RunFileDialog(QWidget *parent, FileDialog &dialog)
{
    QFileDialog box(parent, dialog.Title, dialog.InitialDir, dialog.Filter);
    if (dialog.kind == FileDialog::Kind::Open) {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(QFileDialog::AnyFile); // the program checks the file itself
    } else {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.FileName = box.selectedFiles().constFirst();
    return true;
}

SaveChoice Prompts::AskSaveChanges(QWidget *parent)
{
    const auto answer = QMessageBox::question(parent, QStringLiteral("Varnoleth"),
                                              QStringLiteral("The reputation table has changes that are not saved.\n"
                                                             "Do you want to save them?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveChoice::Save;
    return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

bool Prompts::AskReplaceWithEmpty(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Varnoleth"),
                    QStringLiteral("The reputation table has no groups, so the file would be empty:\n%1\n"
                                   "Do you want to replace it with an empty file?")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool Prompts::ReportError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnoleth"), message, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(QMessageBox::Ok);
    QPushButton *quit = box.addButton(QStringLiteral("End Varnoleth"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == quit;
}

Prompts &Prompts::Current() { return *g_current; }

void Prompts::Install(Prompts *prompts) { g_current = prompts != nullptr ? prompts : &g_standard; }
