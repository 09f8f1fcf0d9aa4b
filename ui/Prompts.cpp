/*
 * Shows the editor's modal windows through one replaceable Prompts instance: Current returns
 * whatever Install last set, or the built-in g_standard when nothing is installed or nullptr was
 * passed. FileDialog::Execute goes through Current().RunFileDialog, so an installed instance
 * answers in place of a real QFileDialog. After a confirmed choice, Execute adds the default
 * suffix and remembers the folder. Each replace question answers yes only on an explicit Yes, and
 * ReportError reports whether the user chose to end the program.
 */
#include "Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
Prompts g_standard;
// g_current is never null: Install maps nullptr back to g_standard.
Prompts *g_current = &g_standard;
} // namespace

namespace {

// The first of the dialog's filters ("INI files (*.ini)") whose patterns match
// the file's name, so that the file shows in the list; empty when none does.
QString FilterMatching(const QString &filters, const QString &fileName)
{
    // Captures the text inside the filter's parentheses, e.g. "*.ini *.INI" from "INI files (*.ini
    // *.INI)"; a filter without parentheses captures nothing and so matches no name.
    static const QRegularExpression patternsInFilter(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString &filter : filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QString patterns = patternsInFilter.match(filter).captured(1);
        for (const QString &pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Case-insensitive, so "(empathy.ini)" also selects its filter for "EMPATHY.INI".
            if (QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive).match(fileName).hasMatch())
                return filter;
        }
    }
    return {};
}

} // namespace

bool FileDialog::Execute(QWidget *parent)
{
    if (!Prompts::Current().RunFileDialog(parent, *this))
        return false;
    const QFileInfo chosen(FileName);
    // The suffix is added only to a name without one that names no existing file. For example,
    // "table" becomes "table.ini" and "table." also becomes "table.ini", but an existing "README"
    // stays as it is.
    if (!DefaultSuffix.isEmpty() && chosen.suffix().isEmpty() && !chosen.exists())
        FileName += (FileName.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + DefaultSuffix;
    // Taken from the final name, so the next dialog opens in the chosen file's folder.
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
        // The program asks itself, and only where a slip would lose a file:
        // the dialog's own question would come on top of it.
        box.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!dialog.FileName.isEmpty()) {
        const QString name = QFileInfo(dialog.FileName).fileName();
        // Selects the filter that shows the prefilled name, so the dialog does not open on a
        // filter that hides it.
        if (const QString filter = FilterMatching(dialog.Filter, name); !filter.isEmpty())
            box.selectNameFilter(filter);
        // Only the name is passed; the folder comes from InitialDir.
        box.selectFile(name);
    }
    // An accepted dialog with no selection counts as cancelled, and FileName is left untouched.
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
    // Any answer other than Save or Discard, such as closing the box, means Cancel.
    return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

bool Prompts::AskReplaceWithEmpty(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Varnoleth"),
                    QStringLiteral("The reputation table has no groups, so the file would be empty:\n%1\n"
                                   "Do you want to replace it with an empty file?")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Plain text, so a path containing < or & shows as written instead of being read as markup.
    box.setTextFormat(Qt::PlainText);
    // No is the default, so Enter alone never replaces a file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool Prompts::AskReplaceFile(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Varnoleth"),
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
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
    // True only when the added "End Varnoleth" button was the one clicked.
    return box.clickedButton() == quit;
}

Prompts &Prompts::Current() { return *g_current; }

void Prompts::Install(Prompts *prompts) { g_current = prompts != nullptr ? prompts : &g_standard; }
