// Varnoleth: starts the editor window and runs until it closes.

#include "CommandLine.h"
#include "DesktopIdentity.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "Prompts.h"
#include "Version.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

// Every handler of the window reports its own errors; this is the last guard
// for anything that still escapes an event, so no error ends the program.
class VarnolethApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            Report(QString::fromStdString(e.what()));
        } catch (...) {
            Report(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    // The event may be a grid's, half way through closing a cell editor: the
    // window reports the error once that is over.
    static void Report(const QString &message)
    {
        if (Form1 != nullptr)
            Form1->ReportError(message);
        else
            Prompts::Current().ReportError(nullptr, message);
    }
};

} // namespace

// The application title. No display name: Qt would append it to every
// window's caption ("Form2 — Varnoleth").
void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Varnoleth"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNOLETH_VERSION));
}

// Prints what the command line answered; its exit code.
int Answer(const CommandLine &line)
{
    const QByteArray text = line.output.toLocal8Bit();
    std::fputs(text.constData(), *line.exitCode == 0 ? stdout : stderr);
    return *line.exitCode;
}

int main(int argc, char **argv)
{
    {
        // --help and --version need no display: answered before the window
        // system is reached.
        const QCoreApplication core(argc, argv);
        NameApplication();
        if (const CommandLine line = ReadInformationOptions(QCoreApplication::arguments()); line.exitCode)
            return Answer(line);
    }
    VarnolethApplication app(argc, argv);
    NameApplication();
    const CommandLine line = ReadCommandLine(QCoreApplication::arguments());
    if (line.exitCode)
        return Answer(line);
    varnoleth::ApplyDesktopIdentity();

    TForm1 form;
    Form1 = &form;
    TForm2 nameDialog; // hidden until "Add Group" or "Delete Group" shows it
    Form2 = &nameDialog;
    form.show();
    OpenStartFile(form, line.file);
    const int result = QApplication::exec();
    Form2 = nullptr;
    Form1 = nullptr;
    return result;
}
