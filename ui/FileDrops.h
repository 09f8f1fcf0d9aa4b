#pragma once
// A file dropped on a window is opened: one local file dragged over the
// window (or any of its controls that take no drop of their own) can be
// dropped, and is then handed to the window's open command.

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

// The one local file a drag carries, or an empty text.
QString DraggedFile(const QMimeData *data);

class FileDrops : public QObject {
public:
    // Makes window take drops; open runs once the drop is over, so the
    // questions and reports it may show do not hold the dragging program.
    FileDrops(QWidget *window, std::function<void(const QString &path)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> open_;
};
