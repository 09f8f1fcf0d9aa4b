#pragma once
// The changes the document makes to the process-wide group table, each one
// step of its history: single values set (a committed cell, with its mirrored
// rate), a Mass Edit, a group added (or added like another), a group deleted,
// a group renamed.

#include "TableCommand.h"
#include "table/GroupTable.h"
#include "table/ValueKinds.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sets single values: the event value of a group, or the rate of a group
// towards another. Applying and taking back exchange the values with the
// table's, so each way restores every bit.
class ValueEdit : public TableCommand {
public:
    struct Value {
        varnoleth::ValueKind kind;
        std::uint32_t group;
        std::uint32_t towards; // for Empathy: the rate of group towards this one
        float value;
    };

    // The values are set in their order (and taken back in the reverse one);
    // place tells where to look, and the rates it changed are added to it.
    ValueEdit(const QString &text, std::vector<Value> values, const ChangedPlace &place);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool) const override { return place_; }

private:
    void Exchange(Value &v);

    std::vector<Value> values_; // the values not in the table: new ones before redo, old ones after
    ChangedPlace place_;
};

// "Set All To" or "Multiply All By" for one kind of value of every group. It
// keeps every old value of the kind (for the empathy rates at 2000 groups,
// 4 million of them); undo and redo exchange them with the table's.
class MassEditStep : public TableCommand {
public:
    // Keeps the current values; number is the Mass Edit cell's text.
    MassEditStep(varnoleth::ValueKind kind, bool multiply, const std::string &number);

    // The first redo() runs the operation, all or nothing: a text that is no
    // number or a result beyond a single throws and changes nothing.
    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool undone) const override;

private:
    varnoleth::ValueKind kind_;
    bool multiply_;
    std::string number_;
    bool done_ = false;
    std::vector<float> values_; // the values not in the table
};

// Appends a group, with all values 0 or like another group (AddGroupLike in
// table/GroupEdits.h); undone, the group goes again.
class AddGroupStep : public TableCommand {
public:
    // returnTo: the group to show again when the step is undone.
    AddGroupStep(const std::string &name, std::optional<std::uint32_t> returnTo,
                 std::optional<std::uint32_t> like = std::nullopt);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool undone) const override;

private:
    std::string name_;
    std::optional<std::uint32_t> returnTo_;
    std::optional<std::uint32_t> like_;
    std::uint32_t index_ = 0; // the new group's
};

// Appends groups that another copy of the file has and this table lacks, as
// a merge brings them in (TakeGroupFrom in table/GroupEdits.h): each with its
// event values, its rates towards the groups both copies have and theirs
// towards it, and the rates among the groups taken; 0 with the others.
// Undone, they go again; redone, the same values come back bit for bit.
class TakeGroupsStep : public TableCommand {
public:
    // groups: their indexes in from; fromIndex: of each group of the table,
    // its index in from or NoMatch. from and fromIndex are read by the first
    // redo() alone, which the history runs as the step is pushed.
    TakeGroupsStep(const QString &text, const varnoleth::GroupTable &from, std::vector<std::uint32_t> groups,
                   std::vector<std::uint32_t> fromIndex);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool undone) const override;

private:
    const varnoleth::GroupTable *from_;
    std::vector<std::uint32_t> groups_;
    std::vector<std::uint32_t> fromIndex_;
    std::vector<std::string> names_;
    std::uint32_t first_ = 0; // the index of the first group taken
    // Kept after the first redo: each taken group's event values and rates
    // (towards every group), and the rates of the groups before them
    // towards each of them.
    std::vector<float> events_;
    std::vector<float> rows_;
    std::vector<float> columns_;
};

// Deletes a group by emptying its name; undone, the name comes back.
class DeleteGroupStep : public TableCommand {
public:
    explicit DeleteGroupStep(std::uint32_t group);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool undone) const override;

private:
    std::uint32_t group_;
    std::string name_;
};

// Gives a group another name; the group keeps its index, so its values and
// every rate towards it stay with it. Undone, the old name comes back.
class RenameGroupStep : public TableCommand {
public:
    RenameGroupStep(std::uint32_t group, const std::string &name);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    ChangedPlace Place(bool undone) const override;

private:
    void Exchange();

    std::uint32_t group_;
    std::string name_; // the name not in the table
};
