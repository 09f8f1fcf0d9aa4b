#pragma once
// A change of the group table that can be undone: one step of the window's
// history (UndoHistory). redo() applies it, the first time when it is pushed;
// undo() takes it back, bit for bit. Both work through the data core's
// accessors. A command's text says what it does ("multiply all empathy rates
// by 2"); the Undo and Redo buttons name it.
//
// The history takes any QUndoCommand. One that derives from TableCommand also
// tells how much memory it holds (what the history's budget counts) and what
// the window should show after it; any other counts as DefaultBytes and is
// shown by rebuilding the whole window with the selected group kept. A command
// that keeps many values (a patch of thousands of rates) should therefore be
// a TableCommand.

#include "table/ValueKinds.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <optional>

// What the window shows once a command was applied, undone or redone.
struct ChangedPlace {
    // Groups were added, deleted or renamed: the group list is rebuilt.
    bool groups = false;
    // The group to select. None: the selection stays (after a rebuild, the
    // group selected before, or the first listed one when it is gone), or
    // with keepSelection false the first listed group is selected.
    std::optional<std::uint32_t> group;
    bool keepSelection = true;
    // The Single Edit row to bring into view: an event, or for Empathy the
    // row of the group towards.
    std::optional<varnoleth::ValueKind> kind;
    std::uint32_t towards = 0;
};

class TableCommand : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

    // What a command that is no TableCommand counts for in the budget.
    static constexpr std::size_t DefaultBytes = 1024;

    // About how much memory the command holds, in bytes.
    virtual std::size_t Bytes() const = 0;
    // What changed, after redo() (undone false) or after undo().
    virtual ChangedPlace Place(bool undone) const
    {
        static_cast<void>(undone);
        return {};
    }
};
