#include "ErrorReports.h"

#include "Prompts.h"

#include <QMetaObject>
#include <QTimer>
#include <QWidget>

ErrorReports::ErrorReports(QWidget *window, std::function<void()> finishEdits, QWidget *ends)
    : window_(window), finishEdits_(std::move(finishEdits)), ends_(ends != nullptr ? ends : window)
{
}

bool ErrorReports::Report(const QString &message)
{
    const bool end = Prompts::Current().ReportError(window_, message);
    // The keyboard goes back to the window, also where no window manager
    // hands it back when the report closes.
    if (window_->isVisible() && window_->isEnabled())
        window_->activateWindow();
    if (!end)
        return true;
    if (!closing_)
        QTimer::singleShot(0, ends_, &QWidget::close);
    return false;
}

void ErrorReports::Hold(const QString &message)
{
    held_.append(message);
    if (flushQueued_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            ReportHeld();
        },
        Qt::QueuedConnection);
}

bool ErrorReports::ReportHeld()
{
    // A report already showing takes the errors held meanwhile in its turn.
    if (reporting_ || held_.isEmpty())
        return true;
    reporting_ = true;
    // No editor may stay open under a modal report; closing one can hold
    // another error, reported in this same loop.
    finishEdits_();
    bool goOn = true;
    while (goOn && !held_.isEmpty())
        goOn = Report(held_.takeFirst());
    held_.clear();
    reporting_ = false;
    return goOn;
}
