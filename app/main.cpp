// Varnoleth: starts the editor window and runs until it closes.

#include "DesktopIdentity.h"
#include "FormAdditional.h"
#include "FormMain.h"

#include <QApplication>
#include <QMessageBox>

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
    static void Report(const QString &message)
    {
        if (Form1 != nullptr)
            Form1->ReportError(message);
        else
            QMessageBox::critical(nullptr, QStringLiteral("Varnoleth"), message);
    }
};

} // namespace

int main(int argc, char **argv)
{
    VarnolethApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnoleth"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnoleth"));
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
