// Varnoleth: starts the editor window and runs until it closes.

#include "CommandLine.h"
#include "DesktopIdentity.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "Prompts.h"
#include "StateProbe.h"
#include "Version.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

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

#ifdef Q_OS_WIN
// The editor is a window program on Windows: started from a command prompt it
// has no console of its own, so its answer goes to the prompt's console, as
// characters (whatever the console's code page); redirected to a file or a
// pipe, as UTF-8.
void Print(const QString &text, bool error)
{
    HANDLE out = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0, written = 0;
    if (::GetConsoleMode(out, &mode)) {
        ::WriteConsoleW(out, reinterpret_cast<const wchar_t *>(text.utf16()), static_cast<DWORD>(text.size()), &written,
                        nullptr);
    } else {
        const QByteArray utf8 = text.toUtf8();
        ::WriteFile(out, utf8.constData(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
}
#else
void Print(const QString &text, bool error)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fputs(bytes.constData(), error ? stderr : stdout);
}
#endif

// Prints what the command line answered; its exit code.
int Answer(const CommandLine &line)
{
    Print(line.output, *line.exitCode != 0);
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
    InstallStateProbe(&app);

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
