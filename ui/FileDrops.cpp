/*
 * Lets a window take a drag that carries exactly one local file. The window's drag events are
 * watched, such a drop is accepted, and the path is handed to the open callback on a later turn of
 * the event loop.
 */
#include "FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

QString DraggedFile(const QMimeData *data)
{
    // Null data, a drag without URLs, more than one URL and a non-local URL all give an empty
    // path.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return data->urls().constFirst().toLocalFile();
}

FileDrops::FileDrops(QWidget *window, std::function<void(const QString &path)> open)
    : QObject(window), open_(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // Returning false lets the window handle any other drag as usual, which does not accept
        // it.
        if (DraggedFile(enter->mimeData()).isEmpty())
            return false;
        enter->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = DraggedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The path is captured by value. With this as the context object, the call is dropped if
        // FileDrops is destroyed before the timer fires.
        QTimer::singleShot(0, this, [this, path] { open_(path); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}
