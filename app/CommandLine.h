#pragma once
// The editor's command line: varnoleth [options] [FILE].
//
// Read in two passes. Before the window system is reached, --help and
// --version are answered on standard output, so that they work without a
// display. Once QApplication has taken its own options (-platform, -style, ...)
// out of the arguments, the rest is checked: at most one FILE, no unknown
// option.

#include <QString>
#include <QStringList>

#include <optional>

class TForm1;

struct CommandLine {
    // Set when the program ends at once with this code, printing output
    // (to standard output for code 0, to standard error otherwise).
    std::optional<int> exitCode;
    QString output;
    // The file to open, or empty.
    QString file;
};

// The first pass, over the arguments as given (the program's path first):
// answers --help and --version, and lets everything else through.
CommandLine ReadInformationOptions(const QStringList &arguments);
// The second pass, over the arguments QApplication left.
CommandLine ReadCommandLine(const QStringList &arguments);

// Opens the file named on the command line as soon as the event loop runs,
// with the window showing: the unsaved question and the load's reports as
// for "Load Empathy.ini".
void OpenStartFile(TForm1 &form, const QString &file);
