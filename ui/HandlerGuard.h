#pragma once
// Runs an event handler so that no error escapes it: any error goes to the
// standard error report, and the program goes on unless the user ends it there.

#include "Prompts.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <exception>

// Shows the report over parent; "End Varnoleth" closes mainWindow, which asks
// about unsaved work before the program ends.
inline void ReportHandlerError(QWidget *parent, QWidget *mainWindow, const QString &message)
{
    if (Prompts::Current().ReportError(parent, message) && mainWindow != nullptr)
        QTimer::singleShot(0, mainWindow, &QWidget::close);
}

template <typename Handler>
void RunGuarded(QWidget *parent, QWidget *mainWindow, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        ReportHandlerError(parent, mainWindow, QString::fromStdString(e.what()));
    } catch (...) {
        ReportHandlerError(parent, mainWindow, QStringLiteral("Unknown error"));
    }
}

// Cuts the connections from a window's controls to the window itself, so that
// tearing the controls down (which moves the focus and closes open editors)
// runs none of its handlers on a half-destroyed window.
inline void DisconnectHandlers(QWidget *window)
{
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(window);
}
