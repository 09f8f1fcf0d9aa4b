#include "Shortcuts.h"

#include "PlainTextTip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

// The text field that has the keyboard in window (a cell editor, the text of
// an editable box), if any.
QLineEdit *FocusedText(const QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != window)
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

QString HistoryTip(const QString &verb, const QString &what, const QAction *action)
{
    return PlainTextTip((what.isEmpty() ? verb : verb + QLatin1Char(' ') + what) + QStringLiteral(" (") +
                        KeysText(action->shortcuts()) + QLatin1Char(')'));
}
