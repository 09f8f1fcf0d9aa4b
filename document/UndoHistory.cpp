#include "UndoHistory.h"

#include "TableCommand.h"

#include <QSignalBlocker>

#include <utility>
#include <vector>

// A step of the stack: runs its command unless the history is rebuilding, and
// keeps the history's byte count.
class UndoHistory::Step : public QUndoCommand {
public:
    Step(UndoHistory &history, std::shared_ptr<QUndoCommand> command)
        : QUndoCommand(command->text()), history_(history), command_(std::move(command)),
          bytes_(BytesOf(*command_))
    {
        history_.bytes_ += bytes_;
    }
    ~Step() override { history_.bytes_ -= bytes_; }

    void undo() override { Run(&QUndoCommand::undo); }
    void redo() override { Run(&QUndoCommand::redo); }

    const std::shared_ptr<QUndoCommand> &Command() const { return command_; }
    std::size_t Bytes() const { return bytes_; }

private:
    void Run(void (QUndoCommand::*action)())
    {
        if (history_.replaying_)
            return;
        // No error may pass through QUndoStack: it is kept and passed on
        // once the stack is done.
        try {
            (command_.get()->*action)();
        } catch (...) {
            history_.pending_ = std::current_exception();
        }
    }

    UndoHistory &history_;
    std::shared_ptr<QUndoCommand> command_;
    std::size_t bytes_;
};

UndoHistory::UndoHistory(QObject *parent) : QObject(parent)
{
    connect(&stack_, &QUndoStack::indexChanged, this, &UndoHistory::changed);
    connect(&stack_, &QUndoStack::cleanChanged, this, &UndoHistory::changed);
}

UndoHistory::~UndoHistory()
{
    const QSignalBlocker blocker(&stack_);
    stack_.clear(); // while the byte count the steps keep is still there
}

std::size_t UndoHistory::BytesOf(const QUndoCommand &command)
{
    if (const auto *table = dynamic_cast<const TableCommand *>(&command))
        return table->Bytes();
    return TableCommand::DefaultBytes;
}

const UndoHistory::Step *UndoHistory::StepAt(int index) const
{
    return static_cast<const Step *>(stack_.command(index));
}

const QUndoCommand *UndoHistory::undoCommand() const
{
    return canUndo() ? StepAt(index() - 1)->Command().get() : nullptr;
}

const QUndoCommand *UndoHistory::redoCommand() const
{
    return canRedo() ? StepAt(index())->Command().get() : nullptr;
}

void UndoHistory::push(std::unique_ptr<QUndoCommand> command)
{
    command->redo(); // an error leaves the history as it was
    std::shared_ptr<QUndoCommand> shared(std::move(command));
    replaying_ = true; // the stack's own redo() of the new step: done above
    stack_.push(new Step(*this, std::move(shared)));
    replaying_ = false;
    KeepBudget();
}

void UndoHistory::undo()
{
    stack_.undo();
    RethrowPending();
}

void UndoHistory::redo()
{
    stack_.redo();
    RethrowPending();
}

void UndoHistory::RethrowPending()
{
    if (pending_)
        std::rethrow_exception(std::exchange(pending_, nullptr));
}

void UndoHistory::clear()
{
    dropped_ = 0;
    stack_.clear();
}

void UndoHistory::setByteBudget(std::size_t bytes)
{
    budget_ = bytes;
    KeepBudget();
}

void UndoHistory::KeepBudget()
{
    // Only applied steps go, the oldest first, and never the newest one.
    std::size_t held = bytes_;
    int drop = 0;
    while (held > budget_ && drop < index() - 1)
        held -= StepAt(drop++)->Bytes();
    if (drop > 0)
        DropOldest(drop);
}

void UndoHistory::DropOldest(int steps)
{
    const int kept = index() - steps;
    const int clean = stack_.cleanIndex() - steps;
    std::vector<std::shared_ptr<QUndoCommand>> commands;
    commands.reserve(static_cast<std::size_t>(count() - steps));
    for (int i = steps; i < count(); ++i)
        commands.push_back(StepAt(i)->Command());
    {
        // The commands stay as they are: the new steps only point to them.
        const QSignalBlocker blocker(&stack_);
        replaying_ = true;
        stack_.clear();
        for (std::shared_ptr<QUndoCommand> &command : commands)
            stack_.push(new Step(*this, std::move(command)));
        if (clean >= 0) {
            stack_.setIndex(clean);
            stack_.setClean();
        } else {
            stack_.resetClean();
        }
        stack_.setIndex(kept);
        replaying_ = false;
    }
    dropped_ += steps;
    emit changed();
}
