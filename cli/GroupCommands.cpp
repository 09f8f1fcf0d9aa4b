// varnoleth-cli add-group and rename: a group added (like another) or renamed
// with the rules of the editor's name dialog: the name is cleaned (blanks at
// the ends trimmed, every character but ASCII letters, digits and _ turned
// into _), an empty name is refused, and so is a name a group bears, also in
// another case ("Name Used"). A refused name, or a group name no group bears,
// is a usage error: nothing is written.

#include "base/CodePage.h"
#include "base/ShownText.h"
#include "Commands.h"
#include "Io.h"
#include "table/GroupEdits.h"
#include "table/GroupNames.h"

#include <iostream>

namespace varnoleth::cli {

namespace {

// An argument as the user typed it, in quotation marks, its control
// characters escaped.
std::string Quoted(std::string_view typed) { return "\"" + ShownSystemText(typed) + "\""; }

// How messages name the input.
std::string Shown(const std::string &in) { return "\"" + ShownSystemText(InputName(in)) + "\""; }

// Refuses a name that is empty once cleaned. argument: how the usage names it.
bool Empty(const std::string &typed, const char *argument)
{
    if (!CleanGroupName(typed).empty())
        return false;
    std::cerr << "varnoleth-cli: " << argument << " is empty once blanks are trimmed: a group needs a name\n";
    return true;
}

// The cleaned name, or nothing when a group bears it already, also in another
// case (told). renaming: the group to be renamed, which may change the case
// of its own name.
std::optional<std::string> FreeName(const GroupTable &table, const std::string &typed, const std::string &in,
                                    std::optional<std::uint32_t> renaming = std::nullopt)
{
    const VettedName vetted = VetName(table, typed, renaming);
    // A cleaned name is plain ASCII.
    const bool changed = vetted.name != typed;
    if (vetted.verdict == NameVerdict::Taken) {
        std::cerr << "varnoleth-cli: Name Used: ";
        if (changed)
            std::cerr << Quoted(typed) << " becomes " << Quoted(vetted.name) << ", and ";
        const std::string &taken = table.Groups[*vetted.takenBy].Name;
        std::cerr << "a group of " << Shown(in) << " is named " << ShownQuote(taken);
        if (taken != vetted.name)
            std::cerr << ", which differs only in case,";
        std::cerr << " already; nothing was written\n";
        return std::nullopt;
    }
    if (changed)
        std::cerr << "varnoleth-cli: note: " << Quoted(typed) << " is written as " << Quoted(vetted.name)
                  << " (a group name holds ASCII letters, digits and _ only)\n";
    return vetted.name;
}

// The group named as an argument (UTF-8, matched byte for byte in the table's
// code page): the first where several bear the name, which is told, as the
// rate lines towards such a name reach the first group of it first.
std::optional<std::uint32_t> NamedGroup(const GroupTable &table, const std::string &typed, const char *argument,
                                        const std::string &in, const char *what)
{
    const GroupsNamed found = FindGroupsNamed(table, Utf8ToTableText(typed));
    if (!found.first) {
        std::cerr << "varnoleth-cli: " << argument << ": no group of " << Shown(in) << " bears the name "
                  << Quoted(typed) << "; nothing was written\n";
        return std::nullopt;
    }
    if (found.count > 1)
        std::cerr << "varnoleth-cli: note: " << found.count << " groups bear the name " << Quoted(typed) << "; "
                  << "the first of them (section " << *found.first + 1 << ") is the one " << what << "\n";
    return found.first;
}

// Refuses a file that has no room for one more group (the file written would
// be one no load takes) as soon as the reader has counted its groups, before
// their rates take memory: at the limit that is a GiB.
class RoomForOneMore : public ReadListener {
public:
    void Noticed(const Finding &) override {}
    void Reading(std::uint32_t groups) override { CheckGroupCount(std::uint64_t{groups} + 1, "adding a group"); }
};

} // namespace

int AddGroup(const std::string &name, const std::optional<std::string> &like, const std::string &in,
             const std::string &out)
{
    if (Empty(name, "NAME"))
        return Usage;
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        RoomForOneMore room;
        if (LoadInput(in, table, &room, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        std::optional<std::uint32_t> model;
        if (like) {
            model = NamedGroup(table, *like, "--like", in, "copied");
            if (!model)
                return static_cast<int>(Usage);
        }
        const std::optional<std::string> cleaned = FreeName(table, name, in);
        if (!cleaned)
            return static_cast<int>(Usage);
        if (model)
            AddGroupLike(table, *cleaned, *model);
        else
            table.AddGroup(*cleaned);
        WriteTable(table, out);
        return static_cast<int>(Success);
    });
}

int Rename(const std::string &oldName, const std::string &newName, const std::string &in, const std::string &out)
{
    if (Empty(newName, "NEW"))
        return Usage;
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        const std::optional<std::uint32_t> group = NamedGroup(table, oldName, "OLD", in, "renamed");
        if (!group)
            return static_cast<int>(Usage);
        const std::optional<std::string> cleaned = FreeName(table, newName, in, group);
        if (!cleaned)
            return static_cast<int>(Usage);
        RenameGroup(table, *group, *cleaned);
        WriteTable(table, out);
        return static_cast<int>(Success);
    });
}

} // namespace varnoleth::cli
