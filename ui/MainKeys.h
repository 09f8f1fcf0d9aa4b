#pragma once
// The main window's keys: which key runs which command, each as a click on
// its button does, and the texts that name them: the buttons' and the Help
// tab's tooltips, the guide on the Help page, and the Undo and Redo buttons,
// whose tooltips also name the step they would take. An open cell editor
// keeps the undo and redo keys for its own text; everywhere else, the group
// box included, they undo and redo the table.

#include <functional>

class QAction;
class QWidget;
class UndoHistory;
namespace Ui {
class FormMain;
}

// What the keys run.
struct MainCommands {
    std::function<void()> load, save, undo, redo, help, relations, close, rename, labels;
};

class MainKeys {
public:
    // The keys of window, whose widgets are ui; call once ui is set up.
    MainKeys(QWidget *window, Ui::FormMain &ui, const MainCommands &commands);

    // The Save key, which another window of the document may take too.
    QAction *Save() const { return save_; }
    // The Undo and Redo buttons: enabled, and what their tooltips name.
    void ShowHistory(const UndoHistory &history);

private:
    Ui::FormMain &ui_;
    QAction *save_;
    QAction *undo_;
    QAction *redo_;
};
