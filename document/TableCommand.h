#pragma once
// A change of the group table that can be undone: one step of the document's
// history (UndoHistory). redo() applies it, the first time when it is pushed;
// undo() takes it back, bit for bit. Both work through the data core's
// accessors. A command's text says what it does ("multiply all empathy rates
// by 2"); the Undo and Redo buttons name it.
//
// The history takes any QUndoCommand. One that derives from TableCommand also
// tells how much memory it holds (what the history's budget counts) and what
// it changed (ChangedPlace), so that the windows show just that; any other
// counts as DefaultBytes and may have changed anything, names and groups
// included. A command that keeps many values (a patch of thousands of rates)
// should therefore be a TableCommand.

#include "table/ValueKinds.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a step changed, told to the windows once it was applied, undone or
// redone (EmpathyDocument::Changed).
struct ChangedPlace {
    // How the table came to this: a new step, or one undone or redone.
    enum class How { Done, Undone, Redone };
    How how = How::Done;

    // Groups were added, deleted or renamed: a list of groups is rebuilt.
    bool groups = false;
    // One group joined the named groups as the last of them (added), or one
    // left them (deleted, or an addition undone): a list can take or drop
    // that one entry instead of being rebuilt.
    std::optional<std::uint32_t> listed;
    std::optional<std::uint32_t> unlisted;

    // A group renamed (group), and the name it bore before: whatever is
    // kept by name (a label) follows it.
    std::optional<std::string> formerName;

    // The group to show. None: the group shown stays (after a rebuild, the
    // group shown before, or the first listed one when it is gone), or with
    // keepSelection false the first listed group is shown.
    std::optional<std::uint32_t> group;
    bool keepSelection = true;
    // The value to bring into view, the first the step changed: an event
    // value of group, or for Empathy its rate towards the group towards.
    // Without a group, that kind of value of every group (a Mass Edit): the
    // group shown stays, with its value of that kind in view.
    std::optional<varnoleth::ValueKind> kind;
    std::uint32_t towards = 0;

    // Whether rates holds every rate the step changed (pairs of group and the
    // group it is towards): true for a step that sets a few values, or none
    // (an event value, a group's name); false when any rate may have changed
    // (a Mass Edit of the rates, a CSV, a command that does not tell).
    bool ratesKnown = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rates;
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
