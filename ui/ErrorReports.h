#pragma once
// The standard error report of the editor: an error that escaped a handler is
// shown in a box titled "Varnoleth", from which the user goes on or ends the
// program ("End Varnoleth" closes the main window, which asks about unsaved
// work first).
//
// A report is a modal window with its own event loop, and anything queued runs
// inside it. It must never run while a grid opens or closes a cell editor: the
// item view is then half way through a commit and goes on afterwards with an
// editor that the report's loop may have closed and destroyed meanwhile (the
// report takes the focus, which commits and closes the editor once more). So
// errors raised inside a grid's events are held, and reported once the view is
// done: on the next turn of the event loop, or before the next command runs,
// whichever comes first. Each error is reported exactly once.

#include "HandlerGuard.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

class ErrorReports : public QObject {
    Q_OBJECT
public:
    // finishEdits commits and closes any open cell editor of the window;
    // "End Varnoleth" closes ends (the main window), by default window itself.
    ErrorReports(QWidget *window, std::function<void()> finishEdits, QWidget *ends = nullptr);

    // Runs a command's handler: reports the held errors first (the command does
    // not run when the user chose to end there), then, once it is over, what
    // its run held (a window's refresh after the document changed) and its
    // own error.
    template <typename Handler>
    void RunCommand(Handler &&handler)
    {
        if (!ReportHeld())
            return;
        const auto message = ErrorOf(std::forward<Handler>(handler));
        if (ReportHeld() && message)
            Report(*message);
    }

    // Runs a handler whose error must wait: one of a grid event, or a window's
    // slot that shows a change of the document (nothing may pass through a
    // signal). Its error is held.
    template <typename Handler>
    void RunHeld(Handler &&handler)
    {
        if (const auto message = ErrorOf(std::forward<Handler>(handler)))
            Hold(*message);
    }

    // Shows the report now; false when the user chose "End Varnoleth".
    bool Report(const QString &message);
    // Keeps the error for a report as soon as no editor is closing.
    void Hold(const QString &message);
    // Finishes open edits, then reports every held error; false when the user
    // chose "End Varnoleth" (the rest are dropped).
    bool ReportHeld();

    // While the window is closing, "End Varnoleth" has nothing more to close.
    void SetClosing(bool closing) { closing_ = closing; }

private:
    QWidget *window_;
    std::function<void()> finishEdits_;
    QWidget *ends_;
    QStringList held_;
    bool flushQueued_ = false;
    bool reporting_ = false;
    bool closing_ = false;
};
