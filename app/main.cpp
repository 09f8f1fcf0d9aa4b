// Varnoleth: starts the editor window and runs until it closes.

#include "DesktopIdentity.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "Prompts.h"

#include <QApplication>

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

int main(int argc, char **argv)
{
    VarnolethApplication app(argc, argv);
    // The application title. No display name: Qt would append it to every
    // window's caption ("Form2 — Varnoleth").
    QApplication::setApplicationName(QStringLiteral("Varnoleth"));
    varnoleth::ApplyDesktopIdentity();

    TForm1 form;
    Form1 = &form;
    TForm2 nameDialog; // hidden until "Add Group" or "Delete Group" shows it
    Form2 = &nameDialog;
    form.show();
    const int result = QApplication::exec();
    Form2 = nullptr;
    Form1 = nullptr;
    return result;
}
