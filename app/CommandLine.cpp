/*
 * Reads the editor's command line with one Qt parser, set up the same way for both passes: help,
 * version and an optional FILE. The first pass ignores parse errors and only answers help or
 * version. The second pass stops with exit code 2 on a parse error or on more than one FILE, and
 * otherwise returns the file. The start file is opened later, from a zero-delay timer once the
 * event loop runs.
 */
#include "CommandLine.h"

#include "FormMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

namespace {

struct Parser {
    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Editor for the empathy.ini reputation files of a space game."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The empathy.ini to open."),
                                     QStringLiteral("[FILE]"));
    }
    QCommandLineParser parser;
};

// Help is checked before version. When neither is set, exitCode stays empty, which tells the
// caller to go on.
CommandLine Answered(const Parser &p)
{
    CommandLine line;
    if (p.parser.isSet(QStringLiteral("help")) || p.parser.isSet(QStringLiteral("help-all"))) {
        line.exitCode = 0;
        line.output = p.parser.helpText();
    } else if (p.parser.isSet(QStringLiteral("version"))) {
        line.exitCode = 0;
        line.output = QCoreApplication::applicationName() + QLatin1Char(' ') +
                      QCoreApplication::applicationVersion() + QLatin1Char('\n');
    }
    return line;
}

} // namespace

CommandLine ReadInformationOptions(const QStringList &arguments)
{
    Parser p;
    // Options of Qt's own are unknown here; they are checked in the second pass.
    static_cast<void>(p.parser.parse(arguments));
    return Answered(p);
}

CommandLine ReadCommandLine(const QStringList &arguments)
{
    Parser p;
    CommandLine line;
    if (!p.parser.parse(arguments)) {
        line.exitCode = 2;
        line.output = p.parser.errorText() + QLatin1Char('\n');
        return line;
    }
    // Help or version set exitCode to 0 here and end the pass. Otherwise line is back to an empty
    // result, and file is filled in below.
    if (line = Answered(p); line.exitCode)
        return line;
    const QStringList files = p.parser.positionalArguments();
    if (files.size() > 1) {
        line.exitCode = 2;
        line.output = QStringLiteral("Only one FILE can be opened.\n");
        return line;
    }
    if (!files.isEmpty())
        line.file = files.constFirst();
    return line;
}

void OpenStartFile(TForm1 &form, const QString &file)
{
    if (file.isEmpty())
        return;
    // The form is the timer's context object, so the call is dropped if the form is destroyed
    // before the loop reaches it.
    QTimer::singleShot(0, &form, [&form, file] { form.OpenFile(file); });
}
