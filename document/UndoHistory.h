#pragma once
// The document's history of table changes: a QUndoStack of commands, bounded by
// a memory budget.
//
// QUndoStack bounds its history only by a number of steps (undoLimit), and
// steps differ in size by a million times: a committed cell keeps two values,
// a Mass Edit of the empathy rates at 2000 groups keeps 4 million (16 MB). So
// every step counts the bytes its command holds (TableCommand::Bytes), and
// when the history holds more than its budget the oldest applied steps are
// dropped, never the newest one, whatever its size. QUndoStack cannot remove
// its oldest commands, so the stack holds light steps that share their
// commands with the history: dropping rebuilds the stack from the steps kept
// (a few pointers each, with their commands untouched), and puts back its
// index and its clean state. Dropping the step at which the file was clean
// leaves no way back to it: the history is then never clean until the next
// setClean().
//
// A command's redo() runs once when it is pushed, before the stack takes it:
// an error (a number that does not convert, an overflow) goes to the caller
// and the history stays as it was. An error of a later undo() or redo() is
// passed on too, after the stack has moved.

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <exception>
#include <memory>

class UndoHistory : public QObject {
    Q_OBJECT
public:
    // 128 MiB: eight Mass Edits of the empathy rates at 2000 groups; some ten
    // thousand at the few dozen groups of a real mod, and about a million
    // committed cells.
    static constexpr std::size_t DefaultBudget = std::size_t{128} << 20;

    explicit UndoHistory(QObject *parent = nullptr);
    ~UndoHistory() override;

    // Applies the command and keeps it as the newest step, in place of the
    // steps that were undone.
    void push(std::unique_ptr<QUndoCommand> command);
    void undo();
    void redo();

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    QString undoText() const { return stack_.undoText(); }
    QString redoText() const { return stack_.redoText(); }
    // The command undo() or redo() would act on, or nullptr.
    const QUndoCommand *undoCommand() const;
    const QUndoCommand *redoCommand() const;
    int count() const { return stack_.count(); }
    int index() const { return stack_.index(); }

    // Deletes every step; the empty history is clean.
    void clear();
    // The file holds the table as it stands now (after a load or a save).
    void setClean() { stack_.setClean(); }
    bool isClean() const { return stack_.isClean(); }

    // How many of the oldest steps were dropped to keep the budget since the
    // history began (a load, clear()): undo reaches back index() steps.
    int droppedSteps() const { return dropped_; }

    std::size_t byteBudget() const { return budget_; }
    // Takes effect at once: the oldest applied steps go while more is held.
    void setByteBudget(std::size_t bytes);
    // The memory the steps hold, by their commands' own count.
    std::size_t bytes() const { return bytes_; }
    // What a command counts for in the budget.
    static std::size_t BytesOf(const QUndoCommand &command);

    const QUndoStack &stack() const { return stack_; }

signals:
    // The index, the clean state or the texts may have changed.
    void changed();

private:
    class Step;
    const Step *StepAt(int index) const;
    // Drops the oldest applied steps, never the newest, while over budget.
    void KeepBudget();
    void DropOldest(int steps);
    void RethrowPending();

    std::size_t bytes_ = 0;
    std::size_t budget_ = DefaultBudget;
    int dropped_ = 0;
    bool replaying_ = false;          // the steps pass undo() and redo() by
    std::exception_ptr pending_;      // an error of a command run by the stack
    QUndoStack stack_;
};
