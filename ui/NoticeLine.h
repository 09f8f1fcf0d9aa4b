#pragma once
// A line that tells the user something at once, where the work is (under a
// grid), without a box: it takes neither the keyboard nor a click, so typing
// goes on where it was. It stays until it is told something else or cleared,
// and is hidden while it has nothing to say.

#include <QWidget>

class QLabel;

class NoticeLine : public QWidget {
    Q_OBJECT
public:
    explicit NoticeLine(QWidget *parent = nullptr);

    // Shows text (as plain text) with a warning sign.
    void Tell(const QString &text);
    void Clear();
    QString Text() const;

    // The height the line takes when shown.
    int LineHeight() const;

signals:
    // Shown or hidden: whatever shares the room with it lays out anew.
    void Toggled(bool shown);

private:
    QLabel *icon_;
    QLabel *text_;
};
