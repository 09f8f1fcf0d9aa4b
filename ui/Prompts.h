#pragma once
// Everything the editor asks the user through a modal window: the file dialogs,
// the questions about unsaved changes and about saving an empty table over a
// file, and the error report. The window goes through one replaceable
// instance, so tests answer without blocking.

#include <QString>

class QWidget;

// The open and save dialogs of the main window: what they show and what the
// user chose. InitialDir follows the folder of the last confirmed file.
struct FileDialog {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString Title;
    QString Filter; // as QFileDialog takes it, e.g. "Empathy.ini (empathy.ini)"
    QString InitialDir;
    // Filled in when the dialog opens (when not empty); the chosen file after.
    QString FileName;
    // Added to a name chosen without an extension ("ini"), unless a file of
    // that very name exists.
    QString DefaultSuffix;

    // Runs the dialog; true when the user confirmed a file, which is then in
    // FileName, and InitialDir is its folder. The dialog asks nothing before
    // replacing a file: the caller knows when to ask.
    bool Execute(QWidget *parent);
};

enum class SaveChoice { Save, Discard, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;

    // Shows the dialog; true with dialog.FileName set when the user confirmed.
    virtual bool RunFileDialog(QWidget *parent, FileDialog &dialog);
    // Asks what to do with unsaved changes.
    virtual SaveChoice AskSaveChanges(QWidget *parent);
    // Asks whether a table without groups, written as an empty file, is to
    // replace the existing file at path. True to replace it.
    virtual bool AskReplaceWithEmpty(QWidget *parent, const QString &path);
    // Asks whether the existing file at path, another than the one the table
    // came from, is to be replaced. True to replace it.
    virtual bool AskReplaceFile(QWidget *parent, const QString &path);
    // The standard error report: shows the message in a box titled "Varnoleth".
    // True when the user chose to end the program.
    virtual bool ReportError(QWidget *parent, const QString &message);

    static Prompts &Current();
    // Replaces the instance in use (tests); nullptr goes back to the real one.
    static void Install(Prompts *prompts);
};
