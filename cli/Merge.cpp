// varnoleth-cli merge: OURS and THEIRS, two edited copies of BASE, merged by
// group name and pair (TableMerge.h) into OUT. Conflicts go to standard error
// one a line in the compiler convention, at OURS's line with THEIRS's after
// it, so editors jump to them and git shows them while it merges; standard
// output stays free for "-o -". With --json they go to standard output
// instead, each conflict written as it is made.

#include "base/ShownText.h"
#include "Commands.h"
#include "files/FileSystem.h"
#include "files/JsonWriter.h"
#include "format/EmpathyFile.h"
#include "format/ValueLines.h"
#include "GroupLabel.h"
#include "Io.h"

#include <iostream>

namespace varnoleth::cli {

namespace {

struct Input {
    std::string path;
    std::string name; // in messages: its label, or the path
    GroupTable table;
    std::string streamBytes; // what a stream held ("-", a FIFO), read once
    bool stream = false;
};

// Loads an input; false when there was nothing to read (and that was told).
// BASE may be empty: git hands a file of zero bytes when both branches added
// the file, and then every group is one both sides added. Errors name the
// input as messages do, by its label where it has one: git's temporary
// files mean nothing to the person who merges.
bool Load(Input &in, bool emptyIsTable)
{
    std::string why;
    in.stream = in.path == "-" || fs::Examine(in.path).kind == fs::PathKind::Other;
    LoadOutcome outcome;
    try {
        outcome = LoadInput(in.path, in.table, nullptr, why, &in.streamBytes);
    } catch (DataError &e) {
        if (e.File() == InputName(in.path))
            e.SetLocation(in.name, e.Line(), e.Column());
        throw;
    }
    if (outcome != LoadOutcome::NothingToRead)
        return true;
    if (emptyIsTable) {
        const bool empty = in.stream ? in.streamBytes.empty() : [&] {
            const fs::PathInfo info = fs::Examine(in.path);
            return info.kind == fs::PathKind::Regular && info.size == 0;
        }();
        if (empty) {
            in.table.ClearGroups();
            return true;
        }
    }
    NothingIn(in.name, why);
    return false;
}

// The lines of the conflicts' values in OURS and THEIRS, found only when
// there are conflicts: a clean merge reads each file once.
class ConflictLines {
public:
    ConflictLines(const std::vector<MergeConflict> &conflicts, const Input &ours, const Input &theirs)
    {
        if (conflicts.empty())
            return;
        for (const MergeConflict &c : conflicts) {
            const GroupKey key{c.group.name, c.group.occurrence};
            if (c.ours)
                ours_.Ask(key, c.value, c.target.name);
            if (c.theirs)
                theirs_.Ask(key, c.value, c.target.name);
        }
        Find(ours_, ours);
        Find(theirs_, theirs);
    }

    std::uint64_t Ours(const MergeConflict &c) const { return c.ours ? LineIn(ours_, c) : 0; }
    std::uint64_t Theirs(const MergeConflict &c) const { return c.theirs ? LineIn(theirs_, c) : 0; }

private:
    // A file is read again; a stream's bytes were kept.
    static void Find(ValueLines &lines, const Input &in)
    {
        if (in.stream)
            lines.Find(in.streamBytes);
        else
            lines.FindInFile(in.path);
    }
    static std::uint64_t LineIn(const ValueLines &lines, const MergeConflict &c)
    {
        return lines.Line(GroupKey{c.group.name, c.group.occurrence}, c.value, c.target.name);
    }

    ValueLines ours_, theirs_;
};

std::string_view SideName(MergeSide side) { return side == MergeSide::Ours ? "ours" : "theirs"; }

// "event object_destruction of "li"", "rate "li" → "br"".
std::string ValueName(const MergeConflict &c)
{
    if (c.value == ValueKind::Empathy)
        return "rate " + Label(c.group) + " \u2192 " + Label(c.target);
    return "event " + std::string(Info(c.value).name) + " of " + Label(c.group);
}

// "base 0.1, ours 0.2, theirs 0.3"; a table without the value is named only
// as "not in base" (a group both sides added).
std::string Values(const MergeConflict &c)
{
    std::string text = c.base ? "base " + *c.base : "not in base";
    if (c.ours)
        text += ", ours " + *c.ours;
    if (c.theirs)
        text += ", theirs " + *c.theirs;
    return text;
}

std::string Where(const std::string &name, std::uint64_t line)
{
    const std::string shown = ShownSystemText(name);
    return line == 0 ? shown : shown + ":" + std::to_string(line);
}

std::string AsText(const MergeConflict &c, const ConflictLines &lines, const Input &ours, const Input &theirs)
{
    std::string text = Where(ours.name, lines.Ours(c)) + ": conflict";
    if (c.settled)
        text += " (took " + std::string(SideName(c.took)) + ")";
    text += ": ";
    if (c.kind == ConflictKind::DeletedChanged) {
        const MergeSide keptIn = c.deletedIn == MergeSide::Ours ? MergeSide::Theirs : MergeSide::Ours;
        text += "group " + Label(c.deleted) + ": deleted in " + std::string(SideName(c.deletedIn)) + ", changed in "
                + std::string(SideName(keptIn)) + ": ";
    }
    text += ValueName(c) + ": " + Values(c);
    if (c.changedValues > 1)
        text += ", and " + std::to_string(c.changedValues - 1) + (c.changedValues == 2 ? " more value" : " more values");
    if (const std::uint64_t line = lines.Theirs(c); c.theirs)
        text += " (" + Where(theirs.name, line) + ")";
    return text;
}

// A value of a conflict: its number, or null where that table does not have it.
void Number(JsonWriter &json, const std::optional<std::string> &text)
{
    if (text)
        json.RawValue().Put(JsonNumberOfText(*text));
    else
        json.Null();
}

void Line(JsonWriter &json, std::uint64_t line)
{
    if (line == 0)
        json.Null();
    else
        json.Integer(line);
}

// One conflict, on a line of its own.
void WriteConflict(JsonWriter &json, const MergeConflict &c, const ConflictLines &lines)
{
    json.BeginObject(true);
    json.Key("conflict");
    json.String(c.kind == ConflictKind::Value ? "value" : "deleted-changed");
    json.Key("group");
    json.CodePageString(c.group.name);
    json.Key("occurrence");
    json.Integer(c.group.occurrence);
    json.Key("value");
    json.String(c.value == ValueKind::Empathy ? Info(c.value).fileKey : Info(c.value).name);
    if (c.value == ValueKind::Empathy) {
        json.Key("towards");
        json.CodePageString(c.target.name);
        json.Key("towards_occurrence");
        json.Integer(c.target.occurrence);
    }
    json.Key("base");
    Number(json, c.base);
    json.Key("ours");
    Number(json, c.ours);
    json.Key("theirs");
    Number(json, c.theirs);
    json.Key("ours_line");
    Line(json, lines.Ours(c));
    json.Key("theirs_line");
    Line(json, lines.Theirs(c));
    if (c.kind == ConflictKind::DeletedChanged) {
        json.Key("deleted");
        json.CodePageString(c.deleted.name);
        json.Key("deleted_occurrence");
        json.Integer(c.deleted.occurrence);
        json.Key("deleted_in");
        json.String(SideName(c.deletedIn));
        json.Key("changed_values");
        json.Integer(c.changedValues);
    }
    json.Key("settled");
    json.Bool(c.settled);
    json.Key("took");
    if (c.settled)
        json.String(SideName(c.took));
    else
        json.Null();
    json.EndObject();
}

} // namespace

int Merge(const MergeInputs &inputs, const std::string &out, MergePrefer prefer, bool json)
{
    return Run(Trouble, [&] {
        Input base, ours, theirs;
        base.path = inputs.base;
        ours.path = inputs.ours;
        theirs.path = inputs.theirs;
        for (Input *in : {&base, &ours, &theirs})
            in->name = InputName(in->path);
        for (std::size_t i = 0; i < inputs.labels.size() && i < 3; ++i)
            (i == 0 ? base : i == 1 ? ours : theirs).name = inputs.labels[i];
        if (!Load(base, true) || !Load(ours, false) || !Load(theirs, false))
            return static_cast<int>(NothingToRead);

        MergeResult result = MergeTables(base.table, ours.table, theirs.table, prefer);
        const ConflictLines lines(result.conflicts, ours, theirs);
        std::size_t unsettled = 0;
        for (const MergeConflict &c : result.conflicts)
            unsettled += c.settled ? 0 : 1;
        // OUT is written once every conflict was told; a failed write still
        // ends the JSON, with "written" false, before it is reported.
        auto write = [&] {
            if (result.table)
                WriteTable(*result.table, out);
        };
        if (!json) {
            for (const MergeConflict &c : result.conflicts)
                std::cerr << AsText(c, lines, ours, theirs) + "\n";
            if (!result.table)
                std::cerr << "varnoleth-cli: " + std::to_string(unsettled)
                                 + (unsettled == 1 ? " conflict is" : " conflicts are")
                                 + " not settled, nothing was written (--prefer ours or --prefer theirs settles them)\n";
            write();
        } else {
            WriteOutput("-", [&](TextSink &sink) {
                JsonWriter writer(sink);
                writer.BeginObject();
                for (auto [key, name] : {std::pair{"base", &base.name}, {"ours", &ours.name}, {"theirs", &theirs.name}}) {
                    writer.Key(key);
                    writer.String(*name);
                }
                writer.Key("conflicts");
                writer.BeginArray();
                for (const MergeConflict &c : result.conflicts)
                    WriteConflict(writer, c, lines);
                writer.EndArray();
                writer.Key("unsettled");
                writer.Integer(unsettled);
                auto close = [&](bool written) {
                    writer.Key("written");
                    writer.Bool(written);
                    writer.EndObject();
                    writer.Finish();
                };
                try {
                    write();
                } catch (const DataError &) {
                    close(false);
                    throw;
                }
                close(result.table.has_value());
            });
        }
        if (!result.table)
            return static_cast<int>(Found);
        return static_cast<int>(Success);
    });
}

} // namespace varnoleth::cli
