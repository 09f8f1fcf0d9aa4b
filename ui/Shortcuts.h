#pragma once
// A window's keyboard shortcuts, and the texts that name them: each key runs
// a command as a click does, and the tooltip of what it does names the key.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QLineEdit;
class QWidget;

// The keys of a shortcut as a tooltip names them, the way the platform writes
// them: "Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z". Keys without a modifier other than
// F1 are left out: the platform adds keys of special keyboards (F14 for Undo
// on X11) that would only puzzle.
QString KeysText(const QList<QKeySequence> &keys);

// The platform's redo keys, with Ctrl+Y first where the platform lacks it.
QList<QKeySequence> RedoKeys();

// A key anywhere in window that runs run.
QAction *AddShortcut(QWidget *window, const QList<QKeySequence> &keys, std::function<void()> run);

// Undo or redo keys of window that a text field with the keyboard (a cell
// editor, an editable box) keeps for its own text: Qt hands it Ctrl+Z and
// Ctrl+Shift+Z before any shortcut, and Ctrl+Y, which Qt's text fields do not
// take on every platform, goes to inText. Elsewhere they run run.
QAction *AddHistoryShortcut(QWidget *window, const QList<QKeySequence> &keys, std::function<void()> run,
                            void (QLineEdit::*inText)());

// "Undo multiply all empathy rates by 2 (Ctrl+Z)" as a plain-text tooltip
// (what may hold a group's name).
QString HistoryTip(const QString &verb, const QString &what, const QAction *action);
