#include "CompletingComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>
#include <QSignalBlocker>

CompletingComboBox::CompletingComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion is done here, to the rules above
    setMaxVisibleItems(32);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, &CompletingComboBox::Changed);
}

void CompletingComboBox::SetListPosition(int position)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(position >= 0 && position < count() ? position : -1);
}

void CompletingComboBox::ClearEntries()
{
    const QSignalBlocker quiet(this);
    clear();
    setEditText(QString());
}

bool CompletingComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        typedCharacter_ = !text.isEmpty() && text.front().isPrint();
    }
    return QComboBox::eventFilter(watched, event);
}

void CompletingComboBox::TextEdited(const QString &text)
{
    QLineEdit *edit = lineEdit();
    // Only a typed character completes: deleting must not complete again.
    const bool typed = std::exchange(typedCharacter_, false);
    if (typed && !text.isEmpty() && edit->cursorPosition() == text.size()) {
        for (int i = 0; i < count(); ++i) {
            const QString entry = itemText(i);
            if (entry.startsWith(text, Qt::CaseInsensitive)) {
                {
                    const QSignalBlocker quiet(this);
                    setCurrentIndex(i);
                }
                edit->setText(entry);
                edit->setSelection(static_cast<int>(text.size()), static_cast<int>(entry.size() - text.size()));
                emit Changed();
                return;
            }
        }
    }
    const int exact = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact != currentIndex()) {
        const QSignalBlocker quiet(this);
        const int caret = edit->cursorPosition();
        setCurrentIndex(exact);
        edit->setText(text); // keeps the text as typed, also with no current entry
        edit->setCursorPosition(caret);
    }
    emit Changed();
}
