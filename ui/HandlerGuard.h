#pragma once
// Helpers for running the windows' event handlers.

#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

// Runs a handler and gives the message of any error it raised.
template <typename Handler>
std::optional<QString> ErrorOf(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    return std::nullopt;
}

// Cuts the connections from a window's controls to the window itself, so that
// tearing the controls down (which moves the focus and closes open editors)
// runs none of its handlers on a half-destroyed window.
inline void DisconnectHandlers(QWidget *window)
{
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(window);
}
