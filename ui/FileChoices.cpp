#include "FileChoices.h"

#include "table/GroupTable.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace {

// Whether a save may go to path: asks before an existing file other than the
// document's is replaced, or before the empty table replaces any file.
bool MayReplace(QWidget *parent, const QString &path, const QString &documentFile)
{
    const QFileInfo target(path);
    if (!target.exists() || target.isDir())
        return true; // nothing to lose (a folder fails with its own error)
    if (varnoleth::NamedGroupCount(varnoleth::Table()) == 0)
        return Prompts::Current().AskReplaceWithEmpty(parent, path);
    // Saving back to the file the table came from is what the user expects;
    // another file that exists is asked about, once.
    if (!documentFile.isEmpty() && target.canonicalFilePath() == QFileInfo(documentFile).canonicalFilePath())
        return true;
    return Prompts::Current().AskReplaceFile(parent, path);
}

} // namespace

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
    dialog.Filter = EmpathyOpenDialog().Filter;
    dialog.DefaultSuffix = QStringLiteral("ini");
    return dialog;
}

bool ChooseSaveFile(QWidget *parent, FileDialog &dialog, const QString &documentFile, const QString &openedFolder)
{
    if (!documentFile.isEmpty()) {
        dialog.InitialDir = QFileInfo(documentFile).absolutePath();
        dialog.FileName = documentFile;
    } else {
        dialog.InitialDir = openedFolder;
        dialog.FileName = QStringLiteral("empathy.ini");
    }
    do {
        if (!dialog.Execute(parent))
            return false;
    } while (!MayReplace(parent, dialog.FileName, documentFile));
    return true;
}

QString DraggedFile(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return data->urls().constFirst().toLocalFile();
}
