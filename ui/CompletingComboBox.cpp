#include "CompletingComboBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

CompletingComboBox::CompletingComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion is done here, to the rules above
    setMaxVisibleItems(32);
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

void CompletingComboBox::AddEntry(const QString &text)
{
    const QSignalBlocker quiet(this);
    addItem(text);
}

void CompletingComboBox::RemoveEntry(int position)
{
    const QSignalBlocker quiet(this);
    removeItem(position);
}

void CompletingComboBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    typedCharacter_ = !text.isEmpty() && text.front().isPrint();
    QComboBox::keyPressEvent(event);
    typedCharacter_ = false;
}

void CompletingComboBox::inputMethodEvent(QInputMethodEvent *event)
{
    typedCharacter_ = !event->commitString().isEmpty();
    QComboBox::inputMethodEvent(event);
    typedCharacter_ = false;
}

void CompletingComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // A text left half typed would name another group than the one shown.
    const int current = currentIndex();
    if (event->reason() != Qt::PopupFocusReason && current >= 0 && lineEdit()->text() != itemText(current)) {
        const QSignalBlocker quiet(this);
        lineEdit()->setText(itemText(current));
    }
}

void CompletingComboBox::TextEdited(const QString &text)
{
    QLineEdit *edit = lineEdit();
    // Only a typed character completes: deleting must not complete again.
    const bool typed = std::exchange(typedCharacter_, false);
    int entry = -1;
    if (typed && !text.isEmpty() && edit->cursorPosition() == text.size()) {
        for (int i = 0; i < count() && entry < 0; ++i) {
            if (itemText(i).startsWith(text, Qt::CaseInsensitive))
                entry = i;
        }
    }
    if (entry >= 0) {
        const QString full = itemText(entry);
        const bool changed = entry != currentIndex();
        {
            const QSignalBlocker quiet(this);
            setCurrentIndex(entry);
        }
        edit->setText(full);
        edit->setSelection(static_cast<int>(text.size()), static_cast<int>(full.size() - text.size()));
        if (changed)
            emit Changed();
        return;
    }
    // No completion: the text stays as typed, and the current entry changes
    // only to an entry the text names exactly.
    const int exact = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact < 0 || exact == currentIndex())
        return;
    {
        const QSignalBlocker quiet(this);
        const int caret = edit->cursorPosition();
        setCurrentIndex(exact);
        edit->setText(text);
        edit->setCursorPosition(caret);
    }
    emit Changed();
}
