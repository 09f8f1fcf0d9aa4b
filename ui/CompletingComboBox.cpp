#include "CompletingComboBox.h"

#include "LabelWords.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// The entry's label, as given, and the lowered label from each of its words
// on, which typed text is matched against.
constexpr int LabelRole = Qt::UserRole + 1;
constexpr int LabelWordsRole = Qt::UserRole + 2;

const QString LabelDash = QStringLiteral(" \u2014 ");

// The list shows an entry's text with its label after it, as plain text.
class LabelledEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QString label = index.data(LabelRole).toString(); !label.isEmpty())
            option->text += LabelDash + label;
    }
};

} // namespace

CompletingComboBox::CompletingComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion is done here, to the rules above
    setMaxVisibleItems(32);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, &CompletingComboBox::Changed);
    setItemDelegate(new LabelledEntryDelegate(this));
    // While the list shows the entries a label's word found, typing goes on
    // into the text (the list has the keyboard).
    view()->installEventFilter(this);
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
    labelledWidth_ = 0;
    view()->setMinimumWidth(0);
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

void CompletingComboBox::SetEntryLabel(int position, const QString &label)
{
    if (position < 0 || position >= count())
        return;
    setItemData(position, label.isEmpty() ? QVariant() : QVariant(label), LabelRole);
    setItemData(position, label.isEmpty() ? QVariant() : QVariant(LabelWords(label)), LabelWordsRole);
    if (!label.isEmpty()) {
        labelledWidth_ = std::max(labelledWidth_, fontMetrics().horizontalAdvance(itemText(position) + LabelDash + label));
        FitListWidth();
    }
}

QString CompletingComboBox::EntryLabel(int position) const { return itemData(position, LabelRole).toString(); }

void CompletingComboBox::FitListWidth()
{
    // Room for the item's margins and the scroll bar besides the text.
    view()->setMinimumWidth(labelledWidth_ > 0 ? labelledWidth_ + 48 : 0);
}

QList<int> CompletingComboBox::EntriesByLabel(const QString &text) const
{
    QList<int> found;
    const QAbstractItemModel *entries = model();
    for (int i = 0; i < count(); ++i) {
        const QVariant words = entries->index(i, modelColumn()).data(LabelWordsRole);
        if (words.isValid() && AnyLabelWordBegins(words.toStringList(), text))
            found.append(i);
    }
    return found;
}

void CompletingComboBox::ListOnly(const QList<int> &entries)
{
    auto *list = qobject_cast<QListView *>(view());
    if (list == nullptr)
        return;
    for (int i = 0; i < count(); ++i)
        list->setRowHidden(i, !entries.contains(i));
    listingFound_ = true;
    showPopup(); // sized anew to the entries shown
    list->setCurrentIndex(model()->index(entries.constFirst(), modelColumn()));
}

void CompletingComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!std::exchange(listingFound_, false))
        return;
    if (auto *list = qobject_cast<QListView *>(view())) {
        for (int i = 0; i < count(); ++i)
            list->setRowHidden(i, false);
    }
}

bool CompletingComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && listingFound_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool typing = (!text.isEmpty() && text.front().isPrint() && !(key->modifiers() & Qt::ControlModifier)) ||
                            key->key() == Qt::Key_Backspace;
        if (typing) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
            typedCharacter_ = !text.isEmpty() && text.front().isPrint();
            QApplication::sendEvent(lineEdit(), &copy);
            typedCharacter_ = false;
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CompletingComboBox::keyPressEvent(QKeyEvent *event)
{
    // Return after a label's word puts the found entry's own text in the box.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex() >= 0 &&
        lineEdit()->text() != itemText(currentIndex())) {
        const QSignalBlocker quiet(this);
        lineEdit()->setText(itemText(currentIndex()));
        lineEdit()->selectAll();
    }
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
    // The list of the entries a label's word found keeps the text as typed.
    if (event->reason() != Qt::PopupFocusReason && !listingFound_ && current >= 0 &&
        lineEdit()->text() != itemText(current)) {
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
        if (listingFound_)
            hidePopup();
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
    // No entry begins so: one whose label has a word that does becomes
    // current, the text staying as typed so that typing goes on. Several:
    // the list shows them, for the user to pick one.
    const QList<int> labelled = typed && !text.isEmpty() ? EntriesByLabel(text) : QList<int>();
    if (labelled.size() > 1) {
        ListOnly(labelled);
        return;
    }
    if (listingFound_)
        hidePopup();
    if (labelled.size() == 1) {
        if (labelled.front() == currentIndex())
            return;
        {
            const QSignalBlocker quiet(this);
            const int caret = edit->cursorPosition();
            setCurrentIndex(labelled.front());
            edit->setText(text);
            edit->setCursorPosition(caret);
        }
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
