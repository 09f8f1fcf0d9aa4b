#pragma once
// The main window's file commands as the user meets them: the open and save
// dialogs and their rules, the question about unsaved changes, and the
// questions before a save replaces a file. It asks; the document loads and
// saves.

#include "Prompts.h"

#include <QString>

class EmpathyDocument;
class ErrorReports;
class QWidget;

// "Open Empathy.ini", listing empathy.ini, then any .ini (mods keep copies
// under other names: empathy_backup.ini, mymod.ini), then any file.
FileDialog EmpathyOpenDialog();
// The same filters; a name typed without an extension gets ".ini".
FileDialog EmpathySaveDialog();

// The window's caption: "Varnoleth", or the file's name, with "*" while
// modified.
void CaptionFile(QWidget *window, const QString &file, bool modified);

class FileChoices {
public:
    // The dialogs are the window's (open_empathy, save_empathy); a failed
    // save is reported through reports.
    FileChoices(QWidget *window, EmpathyDocument &document, FileDialog &open, FileDialog &save, ErrorReports &reports);

    // Whether the table's unsaved changes may go: asks Save, Discard or
    // Cancel when there are any. False when the user cancelled, or the save
    // chosen was cancelled or failed.
    bool MaybeSave();
    // Runs the save dialog and saves; false when cancelled or failed (reported).
    //
    // The dialog starts at the document's file, its name filled in, so that
    // Return saves back to it; before any file, in the folder of the file
    // opened last, with the name "empathy.ini". Replacing an existing file
    // other than the document's is asked about, and so is replacing any file
    // with a table without named groups (written as an empty file, which a
    // load finds nothing in); "No" goes back to the dialog with the name
    // chosen still filled in.
    bool SaveWithDialog();
    // Loads path into the document (errors thrown); the save dialog then
    // opens where the file is, however it was opened.
    void Load(const QString &path);

private:
    bool MayReplace(const QString &path) const;

    QWidget *window_;
    EmpathyDocument &document_;
    FileDialog &open_;
    FileDialog &save_;
    ErrorReports &reports_;
};
