/*
 * Handles the file side of the main window. It sets up the open and save dialogs, writes the
 * window caption, and runs the save flow. MaybeSave asks about unsaved changes and may hand over
 * to SaveWithDialog. SaveWithDialog reruns the save dialog until MayReplace accepts the path, then
 * saves and reports a failure. Load records the loaded file's folder, which the next save dialog
 * starts from when the document has no file.
 */
#include "FileChoices.h"

#include "EmpathyDocument.h"
#include "ErrorReports.h"
#include "HandlerGuard.h"
#include "table/GroupTable.h"

#include <QFileInfo>

FileDialog EmpathyOpenDialog()
{
    FileDialog dialog;
    dialog.kind = FileDialog::Kind::Open;
    dialog.Title = QStringLiteral("Open Empathy.ini");
    dialog.Filter = QStringLiteral("Empathy.ini (empathy.ini);;INI files (*.ini);;All files (*)");
    return dialog;
}

FileDialog EmpathySaveDialog()
{
    FileDialog dialog;
    dialog.kind = FileDialog::Kind::Save;
    // The filter is taken from a fresh open dialog, so the two dialogs list the same files.
    dialog.Filter = EmpathyOpenDialog().Filter;
    dialog.DefaultSuffix = QStringLiteral("ini");
    return dialog;
}

void CaptionFile(QWidget *window, const QString &file, bool modified)
{
    // "[*]" shows "*" while modified; one in the file's name stays as it is.
    QString name = QFileInfo(file).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // With no file the caption is just "Varnoleth". With a file it reads "name* — Varnoleth" while
    // modified.
    window->setWindowTitle(file.isEmpty() ? QStringLiteral("Varnoleth[*]") : name + QStringLiteral("[*] \u2014 Varnoleth"));
    window->setWindowFilePath(file);
    window->setWindowModified(modified);
}

FileChoices::FileChoices(QWidget *window, EmpathyDocument &document, FileDialog &open, FileDialog &save,
                         ErrorReports &reports)
    : window_(window), document_(document), open_(open), save_(save), reports_(reports)
{
}

bool FileChoices::MaybeSave()
{
    if (!document_.IsModified())
        return true;
    // Cancel breaks out of the switch and returns false, so the caller stops.
    switch (Prompts::Current().AskSaveChanges(window_)) {
    case SaveChoice::Save:
        return SaveWithDialog();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool FileChoices::SaveWithDialog()
{
    const QString file = document_.FileName();
    if (!file.isEmpty()) {
        save_.InitialDir = QFileInfo(file).absolutePath();
        save_.FileName = file;
    } else {
        save_.InitialDir = open_.InitialDir;
        save_.FileName = QStringLiteral("empathy.ini");
    }
    // Execute returning false means the dialog was cancelled. MayReplace returning false reopens
    // the dialog with the chosen name still in save_.FileName.
    do {
        if (!save_.Execute(window_))
            return false;
    } while (!MayReplace(save_.FileName));
    // ErrorOf yields a message when Save throws; the message is reported here and false is
    // returned.
    if (const auto message = ErrorOf([&] { document_.Save(save_.FileName); })) {
        reports_.Report(*message);
        return false;
    }
    return true;
}

bool FileChoices::MayReplace(const QString &path) const
{
    const QFileInfo target(path);
    if (!target.exists() || target.isDir())
        return true; // nothing to lose (a folder fails with its own error)
    // This comes before the same-file check, so an empty table is asked about even when it would
    // overwrite the document's own file.
    if (varnoleth::NamedGroupCount(varnoleth::Table()) == 0)
        return Prompts::Current().AskReplaceWithEmpty(window_, path);
    // Saving back to the file the table came from is what the user expects;
    // another file that exists is asked about, once.
    const QString file = document_.FileName();
    // Canonical paths make two spellings of the same existing file compare equal.
    if (!file.isEmpty() && target.canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        return true;
    return Prompts::Current().AskReplaceFile(window_, path);
}

void FileChoices::Load(const QString &path)
{
    // The folder is stored only after Load returns; if Load throws, the dialog keeps its former
    // folder.
    document_.Load(path);
    open_.InitialDir = QFileInfo(path).absolutePath();
}
