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

// Undo or redo keys of window that a cell editor with the keyboard keeps for
// its own text: Qt hands it Ctrl+Z and Ctrl+Shift+Z before any shortcut, and
// Ctrl+Y, which Qt's text fields do not take on every platform, goes to
// inText. Elsewhere, also in a field given to the history below, they run run.
QAction *AddHistoryShortcut(QWidget *window, const QList<QKeySequence> &keys, std::function<void()> run,
                            void (QLineEdit::*inText)());

// A text field of a window (an editable box, a filter) whose undo and redo
// keys undo and redo the window's document instead of its own typing: what a
// person types there picks or finds, and changes nothing that Ctrl+Z would be
// expected to take back, while a step of the table would stay unseen.
void GiveHistoryKeysToWindow(QWidget *field);

// "Undo multiply all empathy rates by 2 (Ctrl+Z)" as a plain-text tooltip
// (what may hold a group's name), with a line more when there is one.
QString HistoryTip(const QString &verb, const QString &what, const QAction *action, const QString &more = {});
