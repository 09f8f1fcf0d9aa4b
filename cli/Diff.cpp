// varnoleth-cli diff: two files compared by group name and pair, as a save
// writes them (TableDiff.h), in a stable order, or as JSON.

#include "base/CodePage.h"
#include "Commands.h"
#include "format/EmpathyFile.h"
#include "GroupLabel.h"
#include "Io.h"
#include "Labels.h"
#include "table/TableDiff.h"

#include <nlohmann/json.hpp>

namespace varnoleth::cli {

namespace {

std::string AsText(const TableDiff &diff, const std::string &nameA, const std::string &nameB,
                   const CommandLabels &labels)
{
    // A group as the text names it, its label beside it.
    auto name = [&labels](const GroupRef &g) { return Label(g) + labels.Beside(g.name); };
    std::string out;
    for (const GroupRef &g : diff.onlyInA)
        out += "only in " + nameA + ": " + name(g) + "\n";
    for (const GroupRef &g : diff.onlyInB)
        out += "only in " + nameB + ": " + name(g) + "\n";
    for (const ValueChange &c : diff.changes) {
        out += name(c.group) + ": ";
        if (c.kind == ValueKind::Empathy)
            out += std::string(Info(c.kind).fileKey) + " towards " + name(c.target);
        else
            out += Info(c.kind).name;
        out += " " + c.before + " -> " + c.after + "\n";
    }
    return out;
}

nlohmann::ordered_json Ref(const GroupRef &group)
{
    return {{"group", Cp1252ToUtf8(group.name)}, {"occurrence", group.occurrence}};
}

nlohmann::ordered_json AsJson(const TableDiff &diff)
{
    nlohmann::ordered_json onlyA = nlohmann::ordered_json::array();
    nlohmann::ordered_json onlyB = nlohmann::ordered_json::array();
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const GroupRef &g : diff.onlyInA)
        onlyA.push_back(Ref(g));
    for (const GroupRef &g : diff.onlyInB)
        onlyB.push_back(Ref(g));
    for (const ValueChange &c : diff.changes) {
        nlohmann::ordered_json item = Ref(c.group);
        item["value"] = Info(c.kind).kind == ValueKind::Empathy ? Info(c.kind).fileKey : Info(c.kind).name;
        if (c.kind == ValueKind::Empathy) {
            item["towards"] = Cp1252ToUtf8(c.target.name);
            item["towards_occurrence"] = c.target.occurrence;
        }
        item["old"] = std::strtod(c.before.c_str(), nullptr);
        item["new"] = std::strtod(c.after.c_str(), nullptr);
        changes.push_back(std::move(item));
    }
    return {{"same", diff.Same()}, {"only_in_a", onlyA}, {"only_in_b", onlyB}, {"changes", changes}};
}

} // namespace

int Diff(const std::string &a, const std::string &b, bool json, const std::string &labelsFile)
{
    return Run(Trouble, [&] {
        CommandLabels labels(labelsFile);
        GroupTable tableA, tableB;
        std::string why;
        if (LoadInput(a, tableA, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(a, why);
        if (LoadInput(b, tableB, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(b, why);
        labels.Saw(tableA);
        labels.Saw(tableB);
        labels.Tell();
        const TableDiff diff = CompareTables(tableA, tableB);
        if (json)
            Print(AsJson(diff).dump(2) + "\n");
        else
            Print(AsText(diff, InputName(a), InputName(b), labels));
        return static_cast<int>(diff.Same() ? Success : Found);
    });
}

} // namespace varnoleth::cli
