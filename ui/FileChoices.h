#pragma once
// Which file the main window opens or saves to: its two dialogs as the user
// meets them, the questions before a save replaces a file, and a file dropped
// on the window.

#include "Prompts.h"

#include <QString>

class QMimeData;
class QWidget;

// "Open Empathy.ini", listing empathy.ini, then any .ini (mods keep copies
// under other names: empathy_backup.ini, mymod.ini), then any file.
FileDialog EmpathyOpenDialog();
// The same filters; a name typed without an extension gets ".ini".
FileDialog EmpathySaveDialog();

// Runs the save dialog until the user confirms a file the table may go to,
// or cancels (false). It starts at documentFile, its name filled in, so that
// Return saves back to it; before any file, in openedFolder with the name
// "empathy.ini". Replacing an existing file other than documentFile is asked
// about, and so is replacing any file with a table without named groups
// (written as an empty file, which a load finds nothing in); "No" goes back
// to the dialog with the name chosen still filled in. The choice is in
// dialog.FileName.
bool ChooseSaveFile(QWidget *parent, FileDialog &dialog, const QString &documentFile, const QString &openedFolder);

// The one local file a drag carries, or an empty text.
QString DraggedFile(const QMimeData *data);
