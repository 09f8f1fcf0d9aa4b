#include "Shortcuts.h"

#include "PlainTextTip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Keeps a field from taking the undo and redo keys before the window's
// shortcuts: Qt offers a shortcut to the focused widget first (as a
// ShortcutOverride event), and a text field accepts its own editing keys.
class HistoryKeysToWindow : public QObject {
public:
    explicit HistoryKeysToWindow(QWidget *field) : QObject(field) { field->installEventFilter(this); }

    static bool IsHistoryKey(const QKeyEvent &key)
    {
        if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
            return true;
        const QKeyCombination pressed = key.keyCombination();
        const QList<QKeySequence> redoKeys = RedoKeys(); // Ctrl+Y too, where the platform lacks it
        return std::any_of(redoKeys.cbegin(), redoKeys.cend(),
                           [&](const QKeySequence &redo) { return redo.count() == 1 && redo[0] == pressed; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && IsHistoryKey(*static_cast<QKeyEvent *>(event))) {
            event->ignore(); // not the field's: the shortcut runs
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The cell editor that has the keyboard in window, if any: a text field that
// was not given to the window's history.
QLineEdit *FocusedText(const QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != window ||
        focus->findChild<HistoryKeysToWindow *>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return nullptr;
    // An editable box takes the focus for its line edit.
    if (auto *box = qobject_cast<QComboBox *>(focus))
        return box->lineEdit();
    return qobject_cast<QLineEdit *>(focus);
}

} // namespace

QString KeysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys) {
        const QKeyCombination first = key[0];
        if (first.keyboardModifiers() == Qt::NoModifier && first.key() != Qt::Key_F1)
            continue;
        texts << key.toString(QKeySequence::NativeText);
    }
    return texts.join(QStringLiteral(", "));
}

QList<QKeySequence> RedoKeys()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    if (!keys.contains(ctrlY))
        keys.prepend(ctrlY);
    return keys;
}

QAction *AddShortcut(QWidget *window, const QList<QKeySequence> &keys, std::function<void()> run)
{
    auto *action = new QAction(window);
    action->setShortcuts(keys);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, std::move(run));
    return action;
}

QAction *AddHistoryShortcut(QWidget *window, const QList<QKeySequence> &keys, std::function<void()> run,
                            void (QLineEdit::*inText)())
{
    return AddShortcut(window, keys, [window, run = std::move(run), inText] {
        if (QLineEdit *text = FocusedText(window))
            (text->*inText)();
        else
            run();
    });
}

void GiveHistoryKeysToWindow(QWidget *field)
{
    new HistoryKeysToWindow(field);
    // An editable box hands its keys to its line edit, which may have the
    // keyboard itself.
    if (auto *box = qobject_cast<QComboBox *>(field); box != nullptr && box->lineEdit() != nullptr)
        new HistoryKeysToWindow(box->lineEdit());
}

QString HistoryTip(const QString &verb, const QString &what, const QAction *action, const QString &more)
{
    return PlainTextTip((what.isEmpty() ? verb : verb + QLatin1Char(' ') + what) + QStringLiteral(" (") +
                        KeysText(action->shortcuts()) + QLatin1Char(')') +
                        (more.isEmpty() ? QString() : QLatin1Char('\n') + more));
}
